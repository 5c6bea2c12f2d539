/*
 * Seeds each prize-processing test and gives it two helpers. The base fixture's setup runs first.
 * Results, one ticket on lottery 001 and one on 014, and the server clock are then put in place,
 * and the shared session's lottery list is loaded before the windows are registered. Tests open
 * the window with abre and read a ticket's prize with premio. Teardown empties the registry and
 * runs pending deletions before the base teardown.
 */
#pragma once
// The prize-processing window's fixture: the test's database with results
// of two lotteries and a ticket of each, the server's clock set, the shared
// session's lotteries loaded and the window registered.

#include "datossorteos.h"

#include "draws/form37.h"
#include "draws/registro.h"

#include "platform/db/calltext.h"
#include "platform/ui/windowregistry.h"

#include <QCoreApplication>
#include <QEvent>

namespace form37prueba {

using namespace datossorteos;
using platform::ui::windowRegistry;

class Form37Test : public ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        // A fatal failure in the base setup leaves nothing to seed, so setup stops here.
        if (HasFatalFailure())
            return;
        resultados();
        ticket(*db_, QStringLiteral("00000"), QStringLiteral("1"),
               {{QStringLiteral("001"), QStringLiteral("123")}});
        ticket(*db_, QStringLiteral("00000"), QStringLiteral("2"),
               {{QStringLiteral("014"), QStringLiteral("100")}});
        // The window's date picker opens on this server date, which the tests check.
        db_->setServerClock(QStringLiteral("2026-03-05 20:00:00"));
        core::Sesion& s = core::sesion();
        s.rsloterias = s.conexion.execute(
            platform::db::callText(QStringLiteral("xDSPLOT"), {QStringLiteral("4"), QStringLiteral("A")}));
        draws::registerWindows(windowRegistry());
    }

    void TearDown() override
    {
        windowRegistry().clear();
        // Runs pending deferred deletions now, before the base teardown, instead of leaving them
        // for a later event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConBase::TearDown();
    }

    draws::Form37* abre()
    {
        auto* v = qobject_cast<draws::Form37*>(windowRegistry().show(QStringLiteral("Form37")));
        // Handles pending events so the window has finished showing before the test reads it.
        platform::ui::doEvents();
        return v;
    }

    QString premio(const QString& numero)
    {
        // coalesce turns a ticket without a prize into "0", so an unawarded ticket reads as 0
        // rather than empty.
        return db_->scalar(
            QStringLiteral("SELECT coalesce(montopremio, 0)::int FROM tickets WHERE nroticket = '%1'")
                .arg(numero));
    }
};

} // namespace form37prueba
