#pragma once
// A second client of the X screen, as a window manager or another program
// is: it sends a window the window manager's ping (_NET_WM_PING) and reads
// the answer the program sends back to the root window, lays a window of
// its own over the screen and takes it away again, and reads the screen's
// pixels. Plain xcb on a connection of its own, so that it works from any
// thread while the program's thread is blocked in a wait. Header-only;
// suites that include it link xcb.

#include <QColor>
#include <QRect>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <xcb/xcb.h>

namespace testsupport {

class OtroClienteX {
public:
    OtroClienteX() : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_))
            throw std::runtime_error("cannot reach the X screen");
        pantalla_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        protocolos_ = atomo("WM_PROTOCOLS");
        ping_ = atomo("_NET_WM_PING");
        supervisor_ = atomo("_NET_SUPPORTING_WM_CHECK");
        // What is sent to the root window for its window manager reaches
        // this client too: the answers to the pings.
        const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, pantalla_->root, XCB_CW_EVENT_MASK, &mascara);
        idaYVuelta();
    }
    ~OtroClienteX() { xcb_disconnect(c_); }
    OtroClienteX(const OtroClienteX&) = delete;
    OtroClienteX& operator=(const OtroClienteX&) = delete;

    // Whether a window manager manages the screen (it names its window on
    // the root window, as EWMH asks).
    bool hayGestorDeVentanas()
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, pantalla_->root, supervisor_, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool hay = r && xcb_get_property_value_length(r) == 4;
        std::free(r);
        return hay;
    }

    // Sends `ventana` the window manager's ping numbered `id` and waits for
    // its answer, with no deadline, until `basta` holds: true when it came.
    bool ping(uint32_t ventana, uint32_t id, const std::atomic<bool>& basta)
    {
        return ping(ventana, id, [&basta] { return basta.load(); });
    }
    bool ping(uint32_t ventana, uint32_t id, const std::function<bool()>& basta)
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = ventana;
        m.type = protocolos_;
        m.data.data32[0] = ping_;
        m.data.data32[1] = id;
        m.data.data32[2] = ventana;
        xcb_send_event(c_, 0, ventana, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
        while (!basta()) {
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&fd, 1, 20);
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const auto* r = reinterpret_cast<const xcb_client_message_event_t*>(e);
                const bool respuesta = (e->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                                       r->type == protocolos_ && r->data.data32[0] == ping_ &&
                                       r->data.data32[1] == id;
                std::free(e);
                if (respuesta)
                    return true;
            }
        }
        return false;
    }

    // A window of one colour (0xRRGGBB) no window manager frames, shown
    // over `area` (screen coordinates) and taken away again, as a window
    // dragged across: what it covered is left for its owner to draw again.
    void pasaPorEncima(const QRect& area, uint32_t color)
    {
        const xcb_window_t w = xcb_generate_id(c_);
        const uint32_t valores[] = {color, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, pantalla_->root, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          pantalla_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, valores);
        xcb_map_window(c_, w);
        idaYVuelta();
        xcb_unmap_window(c_, w);
        xcb_destroy_window(c_, w);
        idaYVuelta();
    }

    // The colour of the screen at `x`, `y`, as the X server holds it.
    QColor color(int x, int y)
    {
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pantalla_->root, int16_t(x), int16_t(y), 1, 1, ~0u),
            nullptr);
        QColor c;
        if (r && xcb_get_image_data_length(r) >= 4) {
            const uint8_t* p = xcb_get_image_data(r);
            c = QColor(p[2], p[1], p[0]);
        }
        std::free(r);
        return c;
    }

    // How many of each thousand pixels of `area` (screen coordinates) show
    // `color` (0xRRGGBB), as the X server holds them.
    int porMilDe(const QRect& area, uint32_t color)
    {
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pantalla_->root, int16_t(area.x()),
                          int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
            nullptr);
        const qint64 pixeles = qint64(area.width()) * area.height();
        qint64 de = 0;
        if (r && xcb_get_image_data_length(r) >= pixeles * 4) {
            const auto* p = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
            for (qint64 i = 0; i < pixeles; ++i)
                de += (p[i] & 0xffffff) == color ? 1 : 0;
        } else {
            de = pixeles;
        }
        std::free(r);
        return int(de * 1000 / std::max<qint64>(pixeles, 1));
    }

private:
    xcb_atom_t atomo(const char* nombre)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, uint16_t(strlen(nombre)), nombre), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    void idaYVuelta() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_;
    xcb_screen_t* pantalla_ = nullptr;
    xcb_atom_t protocolos_ = XCB_ATOM_NONE;
    xcb_atom_t ping_ = XCB_ATOM_NONE;
    xcb_atom_t supervisor_ = XCB_ATOM_NONE;
};

} // namespace testsupport
