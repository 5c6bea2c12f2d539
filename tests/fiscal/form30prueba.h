#pragma once
// The tax processing window's fixture: the test's database with the day's
// sales, the server's clock set and the window registered.

#include "datosfiscales.h"

#include "fiscal/form30.h"
#include "fiscal/registro.h"

#include "platform/ui/windowregistry.h"

#include <QCoreApplication>
#include <QEvent>

namespace form30prueba {

using platform::ui::windowRegistry;

class Form30Test : public datosfiscales::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (HasFatalFailure())
            return;
        db_->setServerClock(QStringLiteral("2026-03-05 20:00:00"));
        fiscal::registerWindows(windowRegistry());
    }

    void TearDown() override
    {
        windowRegistry().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Base::TearDown();
    }

    fiscal::Form30* abre()
    {
        auto* v = qobject_cast<fiscal::Form30*>(windowRegistry().show(QStringLiteral("Form30")));
        platform::ui::doEvents();
        return v;
    }

    QString procesadas()
    {
        return db_->scalar(QStringLiteral(
            "SELECT count(*) FROM proc.saldosdias_impuestos WHERE impuestos_procesados = 'S'"));
    }
};

} // namespace form30prueba
