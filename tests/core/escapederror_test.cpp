// An error that escapes a handler without a trap of its own: the event
// dispatch of the program's application object catches it, the trap's
// general message tells it, and the program goes on.

#include "core/conexion.h"
#include "messagerecorder.h"
#include "sinconexion.h"
#include "platform/db/dberror.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "platform/ui/windowregistry.h"
#include "testmain.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

using platform::db::DbError;
using platform::ui::windowRegistry;
using testsupport::MessageRecorder;

namespace {

// The general message for a lost session. Tests compare prompts to it exactly, so its wording and
// spacing must match the program's own text.
const QString MensajeGeneral = QStringLiteral(
    "Ha ocurrido un error probablemente por la perdida de conexión con el servidor por favor, "
    "salga de la aplicacion y vuelva a ingresar si el error persiste, Gracias!");

// Builds the expected prompt for a lost connection: the general message, a carriage return, then
// "ERROR NRO: " and the number. For example, 3704 gives the message, CR, "ERROR NRO: 3704".
QString mensajeNumerado(int numero)
{
    return MensajeGeneral + QChar(13) + QStringLiteral("ERROR NRO: ") + QString::number(numero);
}

// A window with one button whose click runs `accion`, and a load that runs
// `carga` (both without a trap of their own).
class Ventana : public platform::ui::Window {
public:
    // carga defaults to empty, in which case onLoad does nothing. The window made in SetUp uses
    // that default.
    explicit Ventana(std::function<void()> carga = {}) : carga_(std::move(carga))
    {
        // addWidget makes the button a child of this window, so deleting the window in TearDown
        // deletes the button too.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(boton);
        // clics rises before accion runs, so a click whose action throws is still counted.
        connect(boton, &QPushButton::clicked, this, [this] {
            ++clics;
            if (accion)
                accion();
        });
    }
    QPushButton* boton = new QPushButton(QStringLiteral("Aceptar"));
    // Each test case replaces accion. When it is empty, a click only counts.
    std::function<void()> accion;
    int clics = 0;

protected:
    // A throw from carga escapes the window's load. The Form5 test relies on that to check that no
    // window is left registered.
    void onLoad() override
    {
        if (carga_)
            carga_();
    }

private:
    std::function<void()> carga_;
};

class EscapedErrorTest : public ::testing::Test {
protected:
    // The report is installed before the window is shown, so it is in place for every click the
    // test sends.
    void SetUp() override
    {
        core::installEscapedErrorReport();
        ventana_ = new Ventana;
        ventana_->showModeless();
    }
    // Clears the window, the registry and the report, so the next test starts with none of this
    // one's state.
    void TearDown() override
    {
        delete ventana_;
        windowRegistry().clear();
        platform::ui::setEscapedErrorReport({});
    }
    // QTest::mouseClick delivers the click at once, so the handler and any report have already run
    // when clic returns.
    void clic() { QTest::mouseClick(ventana_->boton, Qt::LeftButton); }

    Ventana* ventana_ = nullptr;
    MessageRecorder rec_;
};

} // namespace

TEST_F(EscapedErrorTest, AHandlerThatThrowsSaysWhatHappenedAndTheProgramGoesOn)
{
    // Each case holds a label for the trace, the throw, the expected prompt, and the box's style
    // and title. Cases that leave out the last two expect 64 and "Atención!".
    struct Caso {
        const char* que;
        std::function<void()> lanza;
        QString mensaje;
        int estilo = 64;
        QString titulo = QStringLiteral("Atención!");
    };
    // Suffix for errors the server itself refused: a carriage return, then the line saying the
    // operation was not carried out.
    const QString noSeRealizo = QChar(13) + QStringLiteral("La operación no se realizó.");
    // Expected text for errors told in their own words. For example, falla("x", 0) gives "Ha
    // ocurrido un error: x", CR, "ERROR NRO: 0".
    const auto falla = [](const QString& que, int numero) -> QString {
        return QStringLiteral("Ha ocurrido un error: ") + que + QChar(13) + QStringLiteral("ERROR NRO: ") +
               QString::number(numero);
    };
    const Caso casos[] = {
        // The server's own checks: a procedure's RAISE, bad data, a broken
        // constraint: their text, never the lost connection.
        {"a procedure's refusal",
         [] {
             throw DbError(platform::db::err::ServerError, QStringLiteral("refused"), DbError::ServerSource,
                           QStringLiteral("P0001"));
         },
         QStringLiteral("refused") + noSeRealizo, 16},
        {"bad data",
         [] {
             throw DbError(platform::db::err::ServerError, QStringLiteral("bad date"), DbError::ServerSource,
                           QStringLiteral("22008"));
         },
         QStringLiteral("bad date") + noSeRealizo, 16},
        {"a broken constraint",
         [] {
             throw DbError(platform::db::err::ServerError, QStringLiteral("duplicate"), DbError::ServerSource,
                           QStringLiteral("23505"));
         },
         QStringLiteral("duplicate") + noSeRealizo, 16},
        {"another server error",
         [] {
             throw DbError(platform::db::err::ServerError, QStringLiteral("no such function"),
                           DbError::ServerSource, QStringLiteral("42883"));
         },
         falla(QStringLiteral("no such function"), platform::db::err::ServerError)},
        {"a lost connection", [] { throw DbError::closed(); }, mensajeNumerado(3704)},
        // A session lost during work (the data layer always says what became
        // of it): the general message.
        {"a broken connection",
         [] {
             // Same code as the unopened connection below. Only withLostWork differs, and it alone
             // turns the expected prompt from the login window's text into the general message.
             throw DbError(platform::db::err::CannotConnect, QStringLiteral("gone"), DbError::ServerSource)
                 .withLostWork(platform::db::LostWork::RolledBack);
         },
         mensajeNumerado(platform::db::err::CannotConnect)},
        // A connection that could not be opened (nothing was sent): as the
        // login window tells it, with the data layer's reason beneath.
        {"a connection that could not be opened",
         [] {
             throw DbError(platform::db::err::CannotConnect, QStringLiteral("no responde"),
                           DbError::ServerSource);
         },
         testsupport::noConecta(QStringLiteral("no responde")), 16,
         QStringLiteral("Quorvelin 2007 - BACK OFFICE")},
        {"a closed record set", [] { throw DbError::recordSetClosed(); },
         falla(QStringLiteral("La operación no está permitida: el conjunto de registros está cerrado."),
               3704)},
        {"a text too long for its parameter",
         [] { throw DbError::tooLong(QStringLiteral("012"), QStringLiteral("@xjugada"), 2); },
         QStringLiteral(
             "Valor demasiado largo: \"012\" para el parámetro @xjugada, que admite 2 caracteres.") +
             QChar(13) + QStringLiteral("La operación no se realizó."),
         16},
        {"a fault of the program", [] { throw std::logic_error("fault"); },
         falla(QStringLiteral("falla interna del programa."), 0)},
        {"something thrown that is no exception", [] { throw 42; },
         falla(QStringLiteral("falla interna del programa."), 0)},
    };
    // All cases share one window, and the recorder is cleared before each. That way a report left
    // over from one case cannot pass for the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        rec_.clear();
        ventana_->accion = c.lanza;
        clic();
        // Each throw must give exactly one prompt and one box, so a second report of the same
        // error fails here.
        EXPECT_EQ(rec_.prompts(), QStringList{c.mensaje});
        ASSERT_EQ(rec_.boxes().size(), 1);
        EXPECT_EQ(rec_.boxes()[0].style, c.estilo);
        EXPECT_EQ(rec_.boxes()[0].title, c.titulo);
    }
    // Still running: the next click is handled as usual.
    rec_.clear();
    // With an empty action, this last click shows the window still dispatches events and reports
    // nothing.
    ventana_->accion = {};
    const int antes = ventana_->clics;
    clic();
    EXPECT_EQ(ventana_->clics, antes + 1);
    EXPECT_TRUE(rec_.boxes().isEmpty());
    EXPECT_TRUE(ventana_->isVisible());
}

TEST_F(EscapedErrorTest, AWindowWhoseLoadFailsLeavesNoWindowAndTheOpenerRunning)
{
    // The registry builds Form5 through this factory, and its load throws a session lost during
    // work.
    windowRegistry().add(QStringLiteral("Form5"), [] {
        return new Ventana([] {
            throw DbError(platform::db::err::CannotConnect, QStringLiteral("gone"), DbError::ServerSource)
                .withLostWork(platform::db::LostWork::RolledBack);
        });
    });
    ventana_->accion = [] { windowRegistry().show(QStringLiteral("Form5")); };
    clic();
    EXPECT_EQ(rec_.prompts(), QStringList{mensajeNumerado(platform::db::err::CannotConnect)});
    // A null from find means the failed window was not left registered.
    EXPECT_EQ(windowRegistry().find(QStringLiteral("Form5")), nullptr);
    EXPECT_TRUE(ventana_->isVisible());
}

TEST_F(EscapedErrorTest, TheEndOfTheProgramIsNoErrorAndPassesThrough)
{
    // ProgramEnded must pass through the click uncaught. It is recorded once as a program end,
    // with no box shown.
    ventana_->accion = [] { platform::endProgram(); };
    EXPECT_THROW(clic(), platform::ProgramEnded);
    EXPECT_EQ(rec_.programEnds(), 1);
    EXPECT_TRUE(rec_.boxes().isEmpty());
}

TEST(EscapedErrorReportTest, WithoutAReportTheErrorGoesToStandardErrorAndIsSwallowed)
{
    // With an empty report, the throw from the click shows no box, and mouseClick still returns.
    platform::ui::setEscapedErrorReport({});
    MessageRecorder rec;
    QPushButton boton;
    QObject::connect(&boton, &QPushButton::clicked, [] { throw std::runtime_error("nobody listens"); });
    QTest::mouseClick(&boton, Qt::LeftButton);
    EXPECT_TRUE(rec.boxes().isEmpty());
}

// The program's own application object, as main() makes it.
int main(int argc, char** argv)
{
    // When listsCases holds, no Application is made. Otherwise the program's own Application does
    // the event dispatch that catches escaped errors.
    std::optional<platform::ui::Application> app;
    if (!testsupport::listsCases(argc, argv))
        app.emplace(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
