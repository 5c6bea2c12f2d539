#include "accounts/tiposmovimiento.h"

#include "core/filtros.h"

#include <QtGlobal>

namespace accounts {

namespace {

QStringList lista(const char* variable, const char* omision)
{
    const QString valor = qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable)
                                                              : QString::fromLatin1(omision);
    QStringList nombres;
    for (const QString& n : valor.split(QLatin1Char(',')))
        if (!n.trimmed().isEmpty())
            nombres << n.trimmed();
    return nombres;
}

} // namespace

const QStringList& tiposmovimiento()
{
    static const QStringList tipos{QStringLiteral("0.- Pago Vendedor a Duroz"),
                                   QStringLiteral("1.- Pago Duroz a Vendedor"),
                                   QStringLiteral("2.- Prestamo"), QStringLiteral("3.- Pago Couta Prestamo"),
                                   QStringLiteral("4.- Couta diaria Presamo")};
    return tipos;
}

const QStringList& tipospago()
{
    static const QStringList tipos{QStringLiteral("0 - Efectivo"), QStringLiteral("1 - Cheque"),
                                   QStringLiteral("2 - Baucher")};
    return tipos;
}

bool ofrecePrestamos(const QString& basedatos, const QString& usuario)
{
    if (!lista("DUROZ_PRESTAMOS_BASES", "quilmara,Quilmara,QUILMARA").contains(basedatos))
        return true;
    return lista("DUROZ_PRESTAMOS_OPERADORES", "VAMO7,vamo7,Vamo7").contains(usuario);
}

int filtromontopunto(int tecla)
{
    return tecla;
}

int filtromontocoma(const QString& texto, int tecla)
{
    const bool conMarca = texto.contains(QLatin1Char('.')) || texto.contains(QLatin1Char(','));
    if (tecla == '.' && !conMarca)
        return int(',');
    return filtromontopunto(tecla);
}

} // namespace accounts
