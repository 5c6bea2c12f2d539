#pragma once
// Form1, the updater's one window ("Actualización de Quorvelin"). "Actualizar"
// takes the program folder for itself (one update at a time in a folder),
// puts back a program an interrupted run left set aside, downloads the
// package of every program of the table present in the folder, one after
// the other, then installs them in the table's order and reports the sale
// point to its server (verificaedotaquilla); "Salir" ends the program. A
// run that fails removes the packages it downloaded and did not install;
// "Salir" or closing the window during a download removes them too, and
// the partial file of the download in course. A run first removes the
// partial files that an updater killed during a download left, and the
// folders earlier runs set aside that it now can remove whole; its last
// message names those that stay (apartadas.h).

#include "platform/net/filedownload.h"
#include "platform/ui/window.h"
#include "updater/apartadas.h"
#include "updater/instalacion.h"
#include "updater/nombres.h"
#include "updater/programas.h"
#include "updater/taquilla.h"

#include <QString>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace updater {

class CerrojoCarpeta;
class DescargaPaquetes;

class Form1 : public platform::ui::Window {
    Q_OBJECT
public:
    // `argumentos`: the program's command line after its name.
    explicit Form1(QString argumentos = {});
    ~Form1() override;

    QLabel* Image1;
    QLabel* Label6; // "SOPORTE DE ACTUALIZACION EN LINEA DE QUORVELIN ON LINE"
    QProgressBar* ProgressBar1;
    QLabel* Label1;         // the status line
    QPushButton* Command1;  // "Actualizar"
    QPushButton* XPButton1; // "Salir"

    // "Actualizar".
    void actualizar();
    // "Salir".
    void salir();
    // After a completed installation: the sale-point report, with the
    // TAQUILLA.INI of the folder the run held, read before it let the
    // folder go.
    void verificaedotaquilla();

    // True from "Actualizar" until the last download has been handled.
    bool descargando() const { return descarga_ != nullptr; }

    // How long one package may take to unpack (tests shorten it).
    void setEsperaDesempaque(int ms) { esperaDesempaqueMs_ = ms; }
    // The largest package accepted (tests make it small).
    void setLimitePaquete(qint64 bytes) { limitesDescarga_.tamano = bytes; }
    // The lowest download rate accepted and the time it is averaged over
    // (tests shorten the time).
    void setRitmoMinimo(qint64 bytesPorSegundo, int ventanaMs)
    {
        limitesDescarga_.ritmoMinimo = bytesPorSegundo;
        limitesDescarga_.ventanaRitmoMs = ventanaMs;
    }

protected:
    bool onQueryUnload() override;

private:
    void avance(qint64 recibidos, qint64 total);
    void descargaTerminada(bool exito, const QString& error);
    bool instalaTodos();
    void terminaActualizacion();
    // Ends a run that changed nothing more: frees the folder, restores the
    // window and says why.
    void abandona(const QString& mensaje);
    // A run that could not start, and why: nothing changed but the programs
    // put back.
    void noComienza(const QString& porque);
    void restableceVentana();
    bool tomaCarpeta(const QString& carpeta);
    // Before the program ends: the downloads in course stop, what this run
    // downloaded goes and the folder is freed.
    void detieneDescarga();
    void anotaDescargado(const QString& paquete);
    void quitaDescargados();
    QString restaurados() const;
    // When the folder held is no longer at the path it was taken by: where
    // the run's work is, in words; else empty.
    QString carpetaMovida() const;
    // What the last message of a run adds while the folder is held: where
    // the run's work is (carpetaMovida) and the folders set aside that stay
    // but `yaNombradas`; each line after a line break.
    QString notasFinales(const QStringList& yaNombradas = {}) const;
    QString nadaCambio() const;
    // The message of a run whose installation of presentes_[fallido]
    // failed: why, where its old program is, and what became of the others.
    QString fallaInstalacion(int fallido, const Instalacion::Resultado& r) const;

    QString argumentos_;
    QList<Programa> presentes_;
    // The package files this run downloaded (names in the folder held),
    // each as the download left it.
    QList<std::pair<QString, std::optional<Identidad>>> descargados_;
    // The programs this run put back from an interrupted run's backup.
    QStringList devueltos_;
    // Said after the installation (notasFinales).
    QString notaCarpeta_;
    // The sale point's settings, read from the folder held (leetaquillaDe).
    std::optional<ValoresTaquilla> taquilla_;
    // What this run removed of what earlier runs set aside.
    Quitadas apartadasQuitadas_;
    DescargaPaquetes* descarga_ = nullptr;
    int esperaDesempaqueMs_;
    platform::net::FileDownload::Limites limitesDescarga_;
    std::unique_ptr<CerrojoCarpeta> cerrojo_;
};

} // namespace updater
