/*
 * Downloads a list of packages strictly one after another. siguiente disposes of the finished
 * FileDownload, advances actual_, and either emits terminada(true) once the list is exhausted or
 * starts the next download into carpeta_ with the current limits. Each success emits
 * paqueterecibido and chains to siguiente; a failure drops the download and emits terminada(false)
 * without going on.
 */
#include "updater/descargas.h"

#include "platform/net/filedownload.h"

namespace updater {

using platform::net::FileDownload;

DescargaPaquetes::DescargaPaquetes(int carpeta, QObject* parent) : QObject(parent), carpeta_(carpeta) {}

DescargaPaquetes::~DescargaPaquetes() = default;

void DescargaPaquetes::inicia(const QList<Pedido>& pedidos)
{
    pedidos_ = pedidos;
    // Starting at -1 makes the increment in siguiente land on index 0; an empty list emits
    // terminada(true) at once.
    actual_ = -1;
    siguiente();
}

void DescargaPaquetes::cancela()
{
    if (descarga_)
        descarga_->cancela();
}

void DescargaPaquetes::siguiente()
{
    if (descarga_) {
        // deleteLater, because siguiente is reached from inside this download's own terminada
        // signal.
        descarga_->deleteLater();
        descarga_ = nullptr;
    }
    ++actual_;
    if (actual_ >= pedidos_.size()) {
        emit terminada(true, QString());
        return;
    }
    const Pedido& pedido = pedidos_[actual_];
    descarga_ = new FileDownload(carpeta_, pedido.destino, this);
    descarga_->setLimites(limites_);
    connect(descarga_, &FileDownload::avance, this, &DescargaPaquetes::avance);
    connect(descarga_, &FileDownload::terminada, this,
            [this, url = pedido.url](bool exito, const QString& error) {
                if (!exito) {
                    descarga_->deleteLater();
                    descarga_ = nullptr;
                    emit terminada(false, url.toDisplayString() + QStringLiteral(": ") + error);
                    return;
                }
                // actual_ is read before siguiente increments it, so the index is that of the
                // package just received.
                emit paqueterecibido(actual_);
                siguiente();
            });
    descarga_->inicia(pedido.url);
}

} // namespace updater
