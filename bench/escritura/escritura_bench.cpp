// What a writing call costs through the data layer: CALLS typed calls of
// mensajessp1 (one message to one seller, one row inserted and committed)
// on one connection, after one call to warm it. Prints the mean call in
// microseconds. bench/escritura-bench runs it built from two commits, whole
// process against whole process, alternating.
//   escritura_bench SERVER PORT DATABASE USER PASSWORD CALLS
// Exits non-zero, saying why, when a call fails.

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

using platform::db::Command;
using platform::db::Connection;
using platform::db::DataType;
using platform::db::Direction;

void envia(Connection& c, int n)
{
    Command cmd(c, QStringLiteral("mensajessp1"));
    cmd.append(QStringLiteral("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    cmd.append(QStringLiteral("@xcodigo_vend"), DataType::VarChar, Direction::Input, 50,
               QStringLiteral("00001"));
    cmd.append(QStringLiteral("@mensaje"), DataType::VarChar, Direction::Input, 1000,
               QStringLiteral("mensaje %1").arg(n));
    cmd.append(QStringLiteral("@vend_envia"), DataType::VarChar, Direction::Input, 50,
               QStringLiteral("*****"));
    cmd.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 1, QStringLiteral("0"));
    cmd.execute();
    if (cmd.value(QStringLiteral("@RETURN_VALUE")).toInt() != 0)
        throw std::runtime_error("mensajessp1 did not answer 0");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: escritura_bench SERVER PORT DATABASE USER PASSWORD CALLS\n");
        return 2;
    }
    const int calls = std::atoi(argv[6]);
    try {
        Connection c;
        c.open(QStringLiteral("Data Source=%1,%2;Initial Catalog=%3;User id=%4;Password=%5")
                   .arg(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                        QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                        QString::fromLocal8Bit(argv[5])));
        envia(c, 0);
        QElapsedTimer reloj;
        reloj.start();
        for (int i = 1; i <= calls; ++i)
            envia(c, i);
        std::printf("%.2f\n", double(reloj.nsecsElapsed()) / 1000.0 / calls);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escritura_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
