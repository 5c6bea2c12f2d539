#pragma once
// The window that says the program waits for the server: while the data
// layer waits for a server that is shutting down, starting up or
// recovering, to learn what became of work a lost session sent
// (platform/db/serverwait.h), the pointer is the wait cursor and a small
// window over the waiting window says "Esperando al servidor de datos…"
// (a LongWork). No key or click is handled meanwhile: the handler that
// waits is still running. While a call waits a moment for its answers
// (platform/db/answerwait.h), the pointer is the wait cursor. Through every
// wait the program's windows are drawn again (paintWhileWaiting).

class QWidget;

namespace platform::ui {

inline constexpr const char* ServerWaitText = "Esperando al servidor de datos…";

// Installs it as the data layer's wait hook, the wait cursor as its hook
// for a call's answers, and paintWhileWaiting as its paint hook.
void installServerWaitWindow();
// The window while it shows; null otherwise.
QWidget* serverWaitWindow();

} // namespace platform::ui
