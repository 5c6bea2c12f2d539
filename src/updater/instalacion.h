#pragma once
// The installation of one program from its downloaded package, in the
// program folder the run holds, reached only through its open descriptor:
// every name below is a name in that folder, and the package runs in it,
// wherever the folder is moved meanwhile. The program's name holds a program at every moment, the
// old one until the new one takes its place in one rename, whatever the
// package or another process does meanwhile:
//  1. an unpacked file left by an interrupted run is removed, so that only
//     what this package unpacks can be installed;
//  2. while the program file is in use (a running program holds it), the
//     caller is told and the check is made again once it returns;
//  3. a copy of the old program file is made under a backup name, a new
//     file of its own; the old program stays where it is;
//  4. the package runs through the command interpreter, hidden, in the
//     program folder; it must end well within the time limit;
//  5. the package file is deleted;
//  6. the file it unpacked takes the program file's name by a rename that
//     replaces the old program at once, which must still be as it was
//     (a package that wrote over it is not trusted);
//  7. the backup is deleted.
// When a step from 4 on fails, the new files go; the old program stays
// where it is when it is as it was, else the backup takes its place. An
// updater that dies leaves the old program, or the new one, at the
// program's name, and maybe the backup, which the next run removes
// (recupera).
//
// Nothing is opened, copied or renamed through a link: every name the
// installation writes is looked at without following a link, a link or
// other odd entry there is removed, and the backup is made from the old
// program opened without following a link (a link that is the program is
// copied as a link). A folder at one of the names is reported before
// anything changes; a folder the package leaves at the unpacked file's
// name is named and removed with what it holds, on its own mount only (no
// other file system, no bind mount of the same one, no link followed) and
// at most 64 levels deep; what of it cannot be removed is moved aside
// under a name of its own ("QT.exe.1a2b3c4d.apartada", see apartadas.h),
// so that no later run meets it, and the message says so.
//
// Of several files of one program whose names differ only in letter case,
// the one spelled as the table spells it is updated, else the first; the
// others stay as they were.

#include "updater/programas.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace updater {

class CerrojoCarpeta;

class Instalacion {
public:
    // How long a package may take to unpack.
    static constexpr int EsperaDesempaqueMs = 300000;
    // The name the program file is set aside under: its name + ".anterior".
    static QString nombreRespaldo(const QString& archivo);

    struct Resultado {
        bool instalado = false;
        QString actualizado;    // the program file replaced
        QStringList sinCambio;  // its other spellings, left as they were
        QString error;          // why not, in words
        bool restaurado = true; // false: the old program is not at its name
        QString respaldo;       // then the backup's path, where the folder is now, when it is there
        QStringList apartadas;  // the folders it set aside (named in `error`)
    };

    // In the folder `carpeta` holds, which must stay held while this
    // lives. `enUso` is called each time the program file is found in use;
    // the check is repeated when it returns.
    Instalacion(const CerrojoCarpeta& carpeta, Programa programa, std::function<void()> enUso,
                int esperaMs = EsperaDesempaqueMs);

    Resultado instala();

    struct Recuperacion {
        QStringList devueltos; // the program files put back
        QString error;         // why one could not be, in words
    };
    // Puts back under its name every program file an interrupted run left
    // set aside, when neither that name nor the table's name for the
    // program is taken; when one is, a program stands there and the backup
    // is only a backup: it goes.
    // `carpeta`: the folder's open descriptor.
    static Recuperacion recupera(int carpeta);

    // What stood at a name, as seen without following a link: it is still
    // there, unchanged, while every field is the same.
    struct Estado {
        quint64 dispositivo = 0;
        quint64 nodo = 0;
        qint64 cambio = 0; // the last change of the file or of its metadata, in ns
        qint64 tamano = 0;
        quint32 modo = 0;
        bool operator==(const Estado&) const = default;
    };

private:
    bool nombresLibres(const QString& encontrado, QString& error) const;
    bool quitaDesempacados(QString& error) const;
    bool respalda(const QString& encontrado, QString& error);
    bool desempaca(QString& error);
    // What stands at `nombre` instead of the unpacked file, and whose.
    QString dejado(const QString& nombre) const;
    bool quitaPaquete(QString& error) const;
    bool colocaNuevo(const QString& encontrado, QString& error);
    bool intacto(const QString& encontrado) const;
    void restaura(const QString& encontrado, Resultado& resultado);

    const CerrojoCarpeta& carpeta_;
    int dir_; // its descriptor
    Programa programa_;
    std::function<void()> enUso_;
    int esperaMs_;
    QString respaldo_;          // the backup's name
    Estado viejo_;              // the old program as the backup copied it
    QStringList carpetasAntes_; // folders at the unpacked file's name before the package ran
    QString desempacado_;       // the unpacked file as the package spelled it
};

} // namespace updater
