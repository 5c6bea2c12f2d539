#include "updater/form1.h"

#include "platform/db/dberror.h"
#include "platform/folderat.h"
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "platform/net/filedownload.h"
#include "updater/apartadas.h"
#include "updater/cerrojo.h"
#include "updater/descargas.h"
#include "updater/imagen.h"
#include "updater/instalacion.h"
#include "updater/montajes.h"
#include "updater/taquilla.h"

#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace updater {

using platform::msgbox;
namespace msg = platform::msg;

namespace {

const QString Atencion = QStringLiteral("Atención!");

// Sizes of the stored window at the desktop's usual 96 dots per inch.
constexpr int Margen = 40;
constexpr QSize TamanoImagen(392, 161);
constexpr QSize TamanoBoton(105, 25);

QFont fuente(const char* familia, qreal puntos, bool negrita)
{
    QFont f(QString::fromLatin1(familia));
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

QLabel* etiqueta(const QString& texto, const QFont& f)
{
    auto* l = new QLabel(texto);
    l->setFont(f);
    return l;
}

QPushButton* boton(const QString& texto)
{
    auto* b = new QPushButton(texto);
    b->setFont(fuente("Arial", 9.75, true));
    b->setFixedSize(TamanoBoton);
    return b;
}

int acotado(qint64 valor)
{
    return int(std::clamp<qint64>(valor, 0, std::numeric_limits<int>::max()));
}

// "A", "A y B", "A, B y C".
QString enumeracion(const QStringList& nombres)
{
    if (nombres.size() < 2)
        return nombres.value(0);
    return nombres.mid(0, nombres.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") +
           nombres.last();
}

// "No hay sistemas que actualizar", naming any folder that stands at a
// program's name in the folder open at `carpeta`: it is why the program
// was not found.
QString sinSistemas(int carpeta)
{
    QStringList carpetas;
    for (const Programa& p : tablaprogramas())
        for (const QString& nombre : buscacarpetas(carpeta, p.archivo))
            carpetas << esCarpeta(carpeta, nombre);
    const QString mensaje = QStringLiteral("No hay sistemas que actualizar");
    if (carpetas.isEmpty())
        return mensaje;
    return mensaje + QStringLiteral(": ") + carpetas.join(QStringLiteral("; ")) + QLatin1Char('.');
}

} // namespace

Form1::Form1(QString argumentos)
    : argumentos_(std::move(argumentos))
    , esperaDesempaqueMs_(Instalacion::EsperaDesempaqueMs)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Actualización de Quorvelin"));

    Image1 = new QLabel;
    Image1->setFixedSize(TamanoImagen);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(imagenactualizacion()));
    Label6 = etiqueta(QStringLiteral("SOPORTE DE ACTUALIZACION EN LINEA DE QUORVELIN ON LINE"),
                      fuente("Tahoma", 8.25, true));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    QSizePolicy politica = ProgressBar1->sizePolicy();
    politica.setRetainSizeWhenHidden(true); // the window keeps its size
    ProgressBar1->setSizePolicy(politica);
    ProgressBar1->setVisible(false);
    Label1 = etiqueta(QString(), fuente("Arial", 9, false));
    Command1 = boton(QStringLiteral("Actualizar"));
    XPButton1 = boton(QStringLiteral("Salir"));

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Command1);
    botones->addSpacing(TamanoBoton.width() / 3);
    botones->addWidget(XPButton1);
    botones->addStretch();

    auto* columna = new QVBoxLayout(this);
    columna->setSizeConstraint(QLayout::SetFixedSize);
    columna->setContentsMargins(Margen, 32, Margen, 16);
    columna->addWidget(Image1);
    columna->addWidget(Label6);
    columna->addWidget(ProgressBar1);
    columna->addWidget(Label1);
    columna->addSpacing(8);
    columna->addLayout(botones);

    connect(Command1, &QPushButton::clicked, this, [this] { actualizar(); });
    connect(XPButton1, &QPushButton::clicked, this, [this] { salir(); });
}

Form1::~Form1() = default;

void Form1::actualizar()
{
    Command1->setEnabled(false);
    Label1->setText(QStringLiteral("Conectando...."));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    descargados_.clear();
    devueltos_.clear();
    notaCarpeta_.clear();
    taquilla_.reset();
    apartadasQuitadas_ = {};
    if (!tomaCarpeta(platform::programFolder()))
        return;
    // From here on the folder is the one held, reached through its
    // descriptor whatever happens at its path.
    const int carpeta = cerrojo_->descriptor();
    presentes_ = programaspresentes(carpeta);
    if (presentes_.isEmpty()) {
        const QString mensaje = sinSistemas(carpeta) + notasFinales();
        cerrojo_.reset();
        msgbox(mensaje, msg::Critical, Atencion);
        platform::endProgram();
    }
    QList<DescargaPaquetes::Pedido> pedidos;
    for (const Programa& p : std::as_const(presentes_))
        pedidos.append({urlpaquete(p), p.paquete});
    // A folder at a package's name would refuse its download: said before
    // anything is asked for.
    for (const DescargaPaquetes::Pedido& pedido : std::as_const(pedidos)) {
        if (ocupante(carpeta, pedido.destino) == Ocupante::Carpeta) {
            noComienza(esCarpeta(carpeta, pedido.destino));
            return;
        }
    }
    descarga_ = new DescargaPaquetes(carpeta, this);
    descarga_->setLimites(limitesDescarga_);
    connect(descarga_, &DescargaPaquetes::avance, this, &Form1::avance);
    connect(descarga_, &DescargaPaquetes::paqueterecibido, this, [this, pedidos](int indice) {
        ProgressBar1->setValue(0);
        anotaDescargado(pedidos.at(indice).destino);
    });
    connect(descarga_, &DescargaPaquetes::terminada, this, [this](bool exito, const QString& error) {
        // Runs from the event loop, which must not see the test's stand-in
        // for the end of the program; the real end never returns.
        try {
            descargaTerminada(exito, error);
        } catch (const platform::ProgramEnded&) {
        }
    });
    descarga_->inicia(pedidos);
}

bool Form1::tomaCarpeta(const QString& carpeta)
{
    // The lock is the kernel's and ends with this process, however it ends:
    // an update may last long, and the lock of an updater that died is free.
    auto cerrojo = std::make_unique<CerrojoCarpeta>();
    QString error;
    const CerrojoCarpeta::Estado estado = cerrojo->toma(carpeta, error);
    if (estado != CerrojoCarpeta::Estado::Tomado) {
        noComienza(error);
        return false;
    }
    cerrojo_ = std::move(cerrojo);
    // Before anything else, what an updater that died left: the partial
    // files of its downloads go, and a program it set aside goes back under
    // its name, so that it is found, run and updated again. Only now, with
    // the folder held: a partial file may be a live run's until then.
    for (const Programa& p : tablaprogramas())
        platform::net::FileDownload::quitaRestos(cerrojo_->descriptor(), p.paquete);
    const Instalacion::Recuperacion recuperacion = Instalacion::recupera(cerrojo_->descriptor());
    devueltos_ = recuperacion.devueltos;
    apartadasQuitadas_ = quitaApartadas(cerrojo_->descriptor());
    if (!recuperacion.error.isEmpty()) {
        QString mensaje = QStringLiteral("No se pudo comenzar la actualización: %1.").arg(recuperacion.error);
        if (!devueltos_.isEmpty())
            mensaje += QStringLiteral("\r\n") + restaurados();
        abandona(mensaje);
        return false;
    }
    return true;
}

void Form1::anotaDescargado(const QString& paquete)
{
    descargados_.append({paquete, identidad(cerrojo_->descriptor(), paquete)});
}

void Form1::quitaDescargados()
{
    // Only what this run downloaded, and only while it is still that file:
    // a package an earlier run left, or anything put at its name since,
    // stays.
    for (const auto& [paquete, cual] : std::as_const(descargados_))
        borraSiEs(cerrojo_->descriptor(), paquete, cual);
    descargados_.clear();
}

QString Form1::restaurados() const
{
    if (devueltos_.size() == 1)
        return QStringLiteral("Se restauró el programa anterior %1, que una actualización interrumpida había "
                              "dejado apartado.")
            .arg(devueltos_[0]);
    return QStringLiteral("Se restauraron los programas anteriores %1, que una actualización interrumpida "
                          "había dejado apartados.")
        .arg(enumeracion(devueltos_));
}

QString Form1::nadaCambio() const
{
    if (devueltos_.isEmpty())
        return QStringLiteral("Ningún programa ha cambiado.");
    return restaurados() + QStringLiteral(" Ningún otro programa ha cambiado.");
}

void Form1::salir()
{
    // The program ends at once, past every destructor: what they would
    // remove goes first.
    detieneDescarga();
    platform::endProgram();
}

bool Form1::onQueryUnload()
{
    detieneDescarga();
    return true;
}

void Form1::detieneDescarga()
{
    if (!descarga_)
        return;
    descarga_->cancela();
    descarga_->deleteLater();
    descarga_ = nullptr;
    quitaDescargados();
    cerrojo_.reset();
}

void Form1::avance(qint64 recibidos, qint64 total)
{
    Label1->setText(QStringLiteral("Descargando...."));
    if (total > 0)
        ProgressBar1->setMaximum(acotado(total));
    ProgressBar1->setValue(qMin(acotado(recibidos), ProgressBar1->maximum()));
}

void Form1::descargaTerminada(bool exito, const QString& error)
{
    descarga_->deleteLater();
    descarga_ = nullptr;
    ProgressBar1->setValue(0);
    if (!exito) {
        quitaDescargados();
        abandona(QStringLiteral("No se pudo descargar la actualización: %1.\r\n").arg(error) + nadaCambio());
        return;
    }
    Label1->setText(QStringLiteral("Actualizando...."));
    // The installation holds the window until it ends: it is painted now,
    // or the user would see the download's status for the whole of it.
    repaint();
    const bool instalados = instalaTodos();
    notaCarpeta_ = notasFinales();
    taquilla_ = instalados ? leetaquillaDe(argumentos_, cerrojo_->descriptor()) : std::nullopt;
    cerrojo_.reset();
    if (!instalados) {
        restableceVentana();
        return;
    }
    terminaActualizacion();
}

bool Form1::instalaTodos()
{
    const auto enUso = [] {
        msgbox(QStringLiteral("Por favor cierre la aplicación para poder actualizarla"), msg::Critical,
               Atencion);
    };
    for (int i = 0; i < presentes_.size(); ++i) {
        const Programa& p = presentes_.at(i);
        Instalacion instalacion(*cerrojo_, p, enUso, esperaDesempaqueMs_);
        const Instalacion::Resultado r = instalacion.instala();
        if (r.instalado && !r.sinCambio.isEmpty()) {
            const QString actualizado = r.actualizado == p.archivo
                                            ? r.actualizado
                                            : QStringLiteral("%1 (ahora %2)").arg(r.actualizado, p.archivo);
            msgbox(QStringLiteral("Hay más de un archivo de %1 en la carpeta, con nombres que solo difieren "
                                  "en mayúsculas y minúsculas. Se actualizó %2; sin cambios: %3.")
                       .arg(p.archivo, actualizado, r.sinCambio.join(QStringLiteral(", "))),
                   msg::Information, Atencion);
        }
        if (r.instalado)
            continue;
        quitaDescargados();
        msgbox(fallaInstalacion(i, r) + notasFinales(r.apartadas), msg::Critical, Atencion);
        return false;
    }
    return true;
}

QString Form1::fallaInstalacion(int fallido, const Instalacion::Resultado& r) const
{
    // A copy is named only when it was there once the run was over.
    const QString anterior =
        r.restaurado ? QStringLiteral("El programa anterior sigue en su lugar.")
        : !r.respaldo.isEmpty()
            ? QStringLiteral("El programa anterior quedó guardado como %1.").arg(legible(r.respaldo))
            : QStringLiteral("No quedó en la carpeta el programa anterior ni una copia de él.");
    QStringList lineas{QStringLiteral("No se pudo instalar la actualización de %1: %2.")
                           .arg(presentes_[fallido].archivo, r.error),
                       anterior};
    // The programs before it were installed, those after it not tried.
    for (int i = 0; i < presentes_.size(); ++i) {
        if (i < fallido)
            lineas << QStringLiteral("%1: actualizado.").arg(presentes_[i].archivo);
        else if (i > fallido)
            lineas << QStringLiteral("%1: no se intentó; sigue el programa anterior.")
                          .arg(presentes_[i].archivo);
    }
    if (!devueltos_.isEmpty())
        lineas << restaurados();
    return lineas.join(QStringLiteral("\r\n"));
}

QString Form1::carpetaMovida() const
{
    if (!cerrojo_ || cerrojo_->enSuRuta())
        return {};
    const QString ahora = platform::pathOf(cerrojo_->descriptor());
    if (ahora.isEmpty())
        return QStringLiteral("La carpeta de los programas %1 se borró o se reemplazó durante la "
                              "actualización; lo hecho fue en la carpeta que estaba allí al comenzar.")
            .arg(legible(cerrojo_->rutaTomada()));
    // The folder is where it was: what changed is where its path leads (a
    // link on it re-pointed, or a mount put over it).
    if (ahora == cerrojo_->rutaReal())
        return QStringLiteral("La ruta %1 lleva ahora a otra carpeta: durante la actualización se cambió "
                              "un enlace o un montaje en ella. La carpeta de los programas no se movió; lo "
                              "hecho está en %2, a la que llevaba la ruta al comenzar.")
            .arg(legible(cerrojo_->rutaTomada()), legible(ahora));
    const QString antes = cerrojo_->rutaReal().isEmpty() ? cerrojo_->rutaTomada() : cerrojo_->rutaReal();
    return QStringLiteral("La carpeta de los programas se movió de %1 a %2 durante la actualización; lo "
                          "hecho está en %2.")
        .arg(legible(antes), legible(ahora));
}

QString Form1::notasFinales(const QStringList& yaNombradas) const
{
    QString notas;
    const int carpeta = cerrojo_->descriptor();
    for (const QString& nota :
         {carpetaMovida(), avisoApartadas(carpeta, cerrojo_->ruta(), apartadasQuitadas_, yaNombradas)}) {
        if (!nota.isEmpty())
            notas += QStringLiteral("\r\n") + nota;
    }
    return notas;
}

void Form1::terminaActualizacion()
{
    Label1->clear();
    msgbox(QStringLiteral("La actualizacion se ha descargado sin problemas") + notaCarpeta_, msg::Information,
           Atencion);
    try {
        verificaedotaquilla();
    } catch (const platform::db::DbError&) {
        // The handler ends here without a word, as it always did: the
        // status line stays and "Actualizar" stays disabled.
        return;
    }
    Command1->setEnabled(true);
}

void Form1::abandona(const QString& mensaje)
{
    const QString notas = cerrojo_ ? notasFinales() : QString();
    // The folder is freed before the message waits on the user: another
    // run may start while it is open.
    cerrojo_.reset();
    restableceVentana();
    msgbox(mensaje + notas, msg::Critical, Atencion);
}

void Form1::noComienza(const QString& porque)
{
    abandona(QStringLiteral("No se pudo comenzar la actualización: %1.\r\n").arg(porque) + nadaCambio());
}

void Form1::restableceVentana()
{
    Label1->clear();
    ProgressBar1->setValue(0);
    Command1->setEnabled(true);
}

void Form1::verificaedotaquilla()
{
    if (taquilla_)
        informataquilla(*taquilla_);
}

} // namespace updater
