#include "platform/ui/serverwaitwindow.h"

#include "platform/db/serverwait.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace platform::ui {
namespace {

QPointer<QWidget>& window()
{
    static QPointer<QWidget> w;
    return w;
}

void shows()
{
    if (!window()) {
        auto* w = new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(QApplication::applicationName());
        w->setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(w);
        layout->addWidget(new QLabel(QString::fromUtf8(ServerWaitText), w));
        w->show();
        window() = w;
    }
    // Painted, and nothing the operator does reaches the program meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void hides()
{
    if (window())
        window()->close();
    window() = nullptr;
}

} // namespace

void installServerWaitWindow()
{
    platform::db::setServerWaitHook([](bool waiting) { waiting ? shows() : hides(); });
}

QWidget* serverWaitWindow()
{
    return window();
}

} // namespace platform::ui
