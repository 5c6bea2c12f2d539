#include "platform/db/sessionsettings.h"

#include "platform/db/dberror.h"
#include "platform/db/pgerror.h"
#include "platform/db/poolercheck.h"

#include <QByteArrayList>
#include <QtEndian>
#include <algorithm>
#include <list>
#include <optional>
#include <vector>

namespace platform::db::detail {
namespace {

// What every call relies on, fixed at connection: a setting the session
// starts with outranks any the login role or the database carries (ALTER
// ROLE / ALTER DATABASE ... SET), so whoever holds the program's login
// cannot change what the program's sessions run under. Every session reads
// call texts' dates day first, finds the procedures first, takes
// backslashes in literals as plain characters (quote() relies on it), ends
// a statement only on its time-out (no lock wait or idle time ends it),
// writes, in read-committed transactions whose commit waits for the disk,
// reads floating-point values whole, and runs the procedures as written
// (server/README.md, "Who owns what", says why each). It also loads no
// library of the role's choosing at login, which no later statement could
// undo (a library that does not load refuses every session). Two it fixes
// against the login alone, for the opening to give the session the value
// beneath the role's (the administrator's) as it does every setting it
// does not keep (`kept`): it takes no message beneath a notice while the
// server sends those of the opening's own transaction, and receives no list
// of tablespaces for its temporary files (the server takes one at any
// length without checking it, and every read of the session's settings,
// the opening's included, copies what the session received, megabytes if
// the login put them there). Every other setting the role put on itself is
// set back by the session's opening (clearRoleSettings), which then sets
// the kept ones again itself (settleSession): a pooler may never pass the
// options on. Values as the options take them (a blank escaped).
struct FixedSetting {
    const char* name;
    QByteArray value;
    bool kept = true;
};

const std::vector<FixedSetting>& fixedSettings()
{
    static const std::vector<FixedSetting> settings = {
        {"search_path", "proc,public"},
        {"DateStyle", "ISO,DMY"},
        {"standard_conforming_strings", "on"},
        {"statement_timeout", QByteArray::number(SessionTimeoutMs)},
        {"lock_timeout", "0"},
        {"idle_in_transaction_session_timeout", "0"},
        {"idle_session_timeout", "0"},
        {"default_transaction_read_only", "off"},
        {"default_transaction_isolation", "read\\ committed"},
        {"synchronous_commit", "on"},
        {"extra_float_digits", "1"},
        {"plpgsql.extra_errors", "none"},
        {"local_preload_libraries", ""},
        {"temp_tablespaces", "", false},
        {"client_min_messages", "notice", false},
    };
    return settings;
}

// The parameters the session fixes itself at login, for the procedure to
// leave as they are: the options above it keeps and libpq's connection
// keywords.
QByteArray fixedNames()
{
    QByteArrayList names{"client_encoding", "application_name"};
    for (const FixedSetting& s : fixedSettings())
        if (s.kept)
            names << s.name;
    return names.join(',');
}

// The server procedure that sets back, for the session, every setting the
// login role put on itself (server/procedures/core/sesion.sql), and the
// built-in function that finds it by its signature (to_regprocedure: a
// built-in function's identifier is fixed across PostgreSQL's releases).
const char* const RoleSettingsProcedure = "limpia_ajustes_rol";
constexpr Oid ToRegprocedureOid = 3479;

// Room for the procedure's longest answer: it cuts its list of names at
// 8000 characters, of at most 4 bytes each.
constexpr int RoleSettingsAnswerBytes = 64 * 1024;

// One call of a function by the protocol's function call: the server
// neither parses nor plans it, so no setting of the login role acts on the
// call itself (JIT, planner costs, debug output of parse trees and plans).
// Binary arguments; a failed call refuses the session, in the program's
// words with the server's reason (a connection lost meanwhile is told as
// such).
struct FunctionArgs {
    std::vector<PQArgBlock> blocks;
    void text(const QByteArray& value)
    {
        PQArgBlock b{};
        b.len = int(value.size());
        b.isint = 0;
        b.u.ptr = reinterpret_cast<int*>(const_cast<char*>(value.constData()));
        blocks.push_back(b);
    }
    void integer(int value)
    {
        PQArgBlock b{};
        b.len = 4;
        b.isint = 1;
        b.u.integer = value;
        blocks.push_back(b);
    }
    // libpq sends integers of 4 bytes at most: a bigint goes as its bytes.
    void bigint(qint64 value)
    {
        qToBigEndian(value, kept.emplace_back(8, '\0').data());
        text(kept.back());
    }
    std::list<QByteArray> kept;
};

// The session let in and lost before its opening's work was answered (the
// server ended it, or the path broke): a server that cannot be reached,
// waited for as one, told in the program's words (the server's and
// libpq's are in their own language).
DbError lostWhileOpening()
{
    return {err::CannotConnect,
            QStringLiteral("Se perdió la conexión con el servidor de datos mientras se abría la sesión."),
            DbError::ServerSource};
}

void callFunction(PGconn* c, Oid function, int* result, int* length, bool resultIsInt, FunctionArgs& args)
{
    const PgResult answer(PQfn(c, int(function), result, length, resultIsInt ? 1 : 0, args.blocks.data(),
                               int(args.blocks.size())));
    if (!answer || PQresultStatus(answer.get()) != PGRES_COMMAND_OK) {
        const DbError error = statementError(c, answer.get());
        if (const auto library = libraryRefusal(answer.get()))
            throw *library;
        if (const auto pooler = poolerAnswer(c, answer.get()))
            throw *pooler;
        if (error.connectionLost())
            throw lostWhileOpening();
        throw openingRefusal(answer.get());
    }
}

// The attributes of a role beyond those server/README.md gives it, in one
// read of the catalogue of roles: a column "NAME\x1fATTRIBUTE ATTRIBUTE..."
// (the name as an identifier; no attribute after the separator when it has
// none). The login (the session's user), or the owner role (the owner of
// schema proc, which cannot log in either).
struct Role {
    const char* condition; // on u, a row of pg_roles
    bool logsIn;
};
const Role LoginRole{"u.rolname OPERATOR(pg_catalog.=) SESSION_USER", true};
const Role OwnerRole{"u.oid OPERATOR(pg_catalog.=) (SELECT n.nspowner FROM pg_catalog.pg_namespace n WHERE "
                     "n.nspname OPERATOR(pg_catalog.=) 'proc')",
                     false};

QByteArray roleAttributes(const Role& role)
{
    return QByteArray(
               "(SELECT pg_catalog.concat(pg_catalog.quote_ident(u.rolname), pg_catalog.chr(31), "
               "pg_catalog.concat_ws(' ', CASE WHEN u.rolsuper THEN 'SUPERUSER' END, CASE WHEN "
               "u.rolcreaterole THEN 'CREATEROLE' END, CASE WHEN u.rolcreatedb THEN 'CREATEDB' END, CASE "
               "WHEN u.rolreplication THEN 'REPLICATION' END, CASE WHEN u.rolbypassrls THEN 'BYPASSRLS' "
               "END") +
           (role.logsIn ? "" : ", CASE WHEN u.rolcanlogin THEN 'LOGIN' END") +
           ")) FROM pg_catalog.pg_roles u WHERE " + role.condition + ")";
}

// The refusal of a session whose role (as roleAttributes reads it, at
// `column`) has an attribute beyond its own: `who` (%1 the role's name)
// and the attributes, and the statement that takes them away.
std::optional<DbError> attributesRefusal(const PGresult* r, int column, const QString& who)
{
    const QByteArray read(PQgetvalue(r, 0, column));
    // The last separator: a name quoted may hold one, an attribute never.
    const qsizetype separator = read.lastIndexOf('\x1f');
    const QByteArray attributes = separator < 0 ? QByteArray() : read.mid(separator + 1);
    if (attributes.isEmpty())
        return std::nullopt;
    const QByteArray name = read.left(separator);
    const QByteArrayList names = attributes.split(' ');
    QByteArray statement = "ALTER ROLE " + name;
    for (const QByteArray& n : names)
        statement += " NO" + n;
    return DbError::refusedAtOpening(
        QStringLiteral("%1: %2. El administrador se los quita con server/load, o como superusuario con: %3")
            .arg(QString(who).replace(QStringLiteral("%1"), QString::fromUtf8(name)),
                 QString::fromUtf8(names.join(", ")), QString::fromUtf8(statement)));
}

// On a session just opened, its one piece of work before it is handed
// over: the procedure sets back every setting the login role put on itself
// and sets the session's statement time-out; a session whose role carried
// settings the server cannot set back is refused, naming them. It also takes
// the session's `key` as an advisory lock the session holds (WorkOutcome).
// Two function calls, no statement; `answered` is set once the first is.
} // namespace

QByteArray sessionOptions(qint64 openingMs)
{
    QByteArrayList options;
    for (const FixedSetting& s : fixedSettings())
        options << "-c " + QByteArray(s.name) + '=' +
                       (qstrcmp(s.name, "statement_timeout") == 0 ? QByteArray::number(openingMs) : s.value);
    return options.join(' ');
}

void clearRoleSettings(PGconn* c, qint64 key, bool* answered)
{
    const QByteArray signature =
        QByteArray("proc.").append(RoleSettingsProcedure).append("(text,integer,bigint)");
    FunctionArgs find;
    find.text(signature);
    int procedure = 0;
    int length = 0;
    callFunction(c, ToRegprocedureOid, &procedure, &length, true, find);
    *answered = true;
    if (length < 0 || procedure == 0)
        throw DbError::refusedAtOpening(QStringLiteral("La base de datos no tiene el procedimiento %1: el "
                                                       "administrador la carga con server/load.")
                                            .arg(QString::fromLatin1(signature)));

    const QByteArray names = fixedNames();
    FunctionArgs clear;
    clear.text(names);
    clear.integer(int(SessionTimeoutMs));
    clear.bigint(key);
    QByteArray answer(RoleSettingsAnswerBytes, '\0');
    callFunction(c, Oid(procedure), reinterpret_cast<int*>(answer.data()), &length, false, clear);
    const QString left = QString::fromUtf8(answer.constData(), std::max(length, 0)).trimmed();
    if (!left.isEmpty())
        throw DbError::roleSettings(left.split(QStringLiteral(", ")));
}

Settled settleSession(PGconn* c, qint64 key)
{
    QByteArray sql =
        "SELECT pg_catalog.pg_backend_pid(), EXISTS (SELECT FROM pg_catalog.pg_settings s WHERE s.name "
        "OPERATOR(pg_catalog.=) 'local_preload_libraries' AND s.setting OPERATOR(pg_catalog.<>) '' AND "
        "s.source "
        "OPERATOR(pg_catalog.=) ANY ('{user,\"database user\"}')), " +
        holdsKey(key) +
        ", EXISTS (SELECT FROM pg_catalog.pg_locks l WHERE l.pid OPERATOR(pg_catalog.=) "
        "pg_catalog.pg_backend_pid() AND l.locktype OPERATOR(pg_catalog.=) 'advisory' AND NOT (" +
        keyLock(key) +
        ")), (SELECT EXTRACT(EPOCH FROM a.backend_start)::pg_catalog.text FROM "
        "pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a), "
        "(SELECT pg_catalog.string_agg(pg_catalog.quote_ident(r.rolname), ', ' ORDER BY r.rolname) FROM "
        "pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles r ON r.oid OPERATOR(pg_catalog.=) m.roleid "
        "WHERE m.member OPERATOR(pg_catalog.=) (SELECT u.oid FROM pg_catalog.pg_roles u WHERE u.rolname "
        "OPERATOR(pg_catalog.=) SESSION_USER)), " +
        roleAttributes(LoginRole) + ", " + roleAttributes(OwnerRole) +
        ", pg_catalog.pg_snapshot_xmax(pg_catalog.pg_current_snapshot()), (SELECT d.oid FROM "
        "pg_catalog.pg_database d WHERE d.datname OPERATOR(pg_catalog.=) pg_catalog.current_database())";
    for (const FixedSetting& s : fixedSettings())
        if (s.kept && qstrcmp(s.name, "statement_timeout") != 0 &&
            qstrcmp(s.name, "local_preload_libraries") != 0)
            sql += ", pg_catalog.set_config('" + QByteArray(s.name) + "', '" +
                   QByteArray(s.value).replace("\\ ", " ") + "', false)";
    const PgResult r(PQexec(c, sql.constData()));
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) {
        const DbError error = statementError(c, r.get());
        if (const auto pooler = poolerAnswer(c, r.get()))
            throw *pooler;
        if (error.connectionLost())
            throw lostWhileOpening();
        throw openingRefusal(r.get());
    }
    if (qstrcmp(PQgetvalue(r.get(), 0, 1), "t") == 0)
        throw DbError::roleSettings({QStringLiteral("local_preload_libraries")});
    // The login is a member of no role: whatever one could do (read every
    // table, run every routine of the owner's) its session could do, with
    // the password the program ships. server/load takes every membership
    // away.
    if (!PQgetisnull(r.get(), 0, 5))
        throw DbError::refusedAtOpening(
            QStringLiteral(
                "El usuario de la base de datos es miembro de otros roles, cuyos permisos tendría: "
                "%1. El administrador se los quita con server/load.")
                .arg(QString::fromUtf8(PQgetvalue(r.get(), 0, 5))));
    // Nor has it any attribute beyond those server/README.md gives it: a
    // superuser has every right, a role that makes roles may grant itself
    // any (the owner role's), with the same password. Nor has the owner
    // role, as whom every procedure runs (a superuser's procedures could
    // do anything in the cluster; one that logs in is a second login).
    // server/load takes each away; the statement named does it at once.
    if (const auto refusal = attributesRefusal(
            r.get(), 6,
            QStringLiteral("El usuario de la base de datos tiene atributos que el "
                           "programa no necesita, que le darían otros permisos")))
        throw *refusal;
    if (const auto refusal = attributesRefusal(
            r.get(), 7,
            QStringLiteral(
                "El dueño de los procedimientos del programa, %1, tiene atributos que el programa no "
                "necesita, que darían otros permisos a cada procedimiento")))
        throw *refusal;
    if (qstrcmp(PQgetvalue(r.get(), 0, 2), "t") != 0)
        throw sessionNotKept();
    return {{key, QByteArray(PQgetvalue(r.get(), 0, 0)).toInt(), QByteArray(PQgetvalue(r.get(), 0, 4)),
             QByteArray(PQgetvalue(r.get(), 0, 8)).toLongLong(),
             QByteArray(PQgetvalue(r.get(), 0, 9)).toLongLong()},
            qstrcmp(PQgetvalue(r.get(), 0, 3), "t") == 0};
}

} // namespace platform::db::detail
