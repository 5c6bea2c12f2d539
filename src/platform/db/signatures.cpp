/*
 * Finds the overloads of a procedure in schema proc and caches them per database key and
 * lower-case name. A catalogue query returns one row per argument, and readCatalogue folds those
 * rows into one Signature per function oid. addCalls then gives each Signature one prepared call
 * per count of inputs it accepts. signatureFor picks an overload for a given input count from the
 * cached list.
 */
#include "platform/db/signatures.h"

#include "platform/db/dberror.h"

#include <QStringList>
#include <map>

namespace platform::db::detail {
namespace {

// One row per argument (one row with NULL argument columns for a function
// without arguments), overloads one after the other.
const QByteArray CatalogueQuery = R"sql(
SELECT p.oid, p.proname, p.proretset, p.prorettype = 'void'::regtype, p.pronargdefaults,
       a.name, a.mode, a.typ, p.prorettype = 'refcursor'::regtype, p.provolatile = 'v'
FROM pg_proc p
JOIN pg_namespace n ON n.oid = p.pronamespace
LEFT JOIN LATERAL unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]),
                         coalesce(p.proargmodes, array_fill('i'::"char", ARRAY[p.pronargs::int])),
                         p.proargnames)
     WITH ORDINALITY AS a(typ, mode, name, ord) ON true
WHERE n.nspname = 'proc' AND lower(p.proname) = lower($1) AND p.prokind = 'f'
ORDER BY p.oid, a.ord
)sql";

using Overloads = std::vector<Signature>;
// database key -> lower-case procedure name -> overloads. Node-based maps:
// references handed out stay valid while entries are added.
std::map<QString, std::map<QString, Overloads>> cache;
// Incremented once per catalogue read, that is, once per cache miss; signatureLookupCount returns
// it.
long long lookups = 0;

constexpr Oid RefcursorOid = 1790;

// Out arguments and table columns are not passed in a call, so they are left out of the input
// types.
bool isInput(char mode)
{
    return mode == 'i' || mode == 'b' || mode == 'v';
}

QString text(const PGresult* r, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(r, row, column));
}

// The name is double-quoted with its own quotes doubled, which keeps the catalogue's case; for
// example, name My"P with 2 inputs gives SELECT * FROM proc."My""P"($1, $2).
QByteArray callSql(const QString& name, int inputs)
{
    QStringList placeholders;
    for (int i = 1; i <= inputs; ++i)
        placeholders << QStringLiteral("$%1").arg(i);
    const QString quotedName = QLatin1Char('"') +
                               QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                               QLatin1Char('"');
    return QStringLiteral("SELECT * FROM proc.%1(%2)")
        .arg(quotedName, placeholders.join(QLatin1String(", ")))
        .toUtf8();
}

// The calls of an overload read whole, one per count of inputs it takes,
// named after the function's oid and that count.
void addCalls(Signature& s, const QByteArray& oid)
{
    std::vector<Oid> types;
    for (const Signature::Argument& a : s.arguments)
        if (isInput(a.mode))
            types.push_back(a.type);
    // With 3 inputs and 1 default this makes calls for 2 and 3 inputs, named proc_<oid>_2 and
    // proc_<oid>_3; each takes the leading types. With no inputs it still makes one call taking
    // none.
    for (int inputs = int(types.size()) - s.defaults; inputs <= int(types.size()); ++inputs)
        s.calls.push_back({callSql(s.name, inputs), "proc_" + oid + '_' + QByteArray::number(inputs),
                           std::vector<Oid>(types.begin(), types.begin() + inputs)});
}

Overloads readCatalogue(Session& session, const QString& procedure)
{
    ++lookups;
    const PgResult r = session.exec(CatalogueQuery, {procedure.toUtf8()});
    Overloads overloads;
    std::vector<QByteArray> oids;
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        // Rows are ordered by oid, so a change of oid starts a new overload. The oids are kept in
        // step with the overloads so that addCalls can name their statements.
        if (oids.empty() || oids.back() != PQgetvalue(r.get(), row, 0)) {
            oids.emplace_back(PQgetvalue(r.get(), row, 0));
            Signature s;
            s.name = text(r.get(), row, 1);
            s.returnsSet = text(r.get(), row, 2) == QLatin1String("t");
            s.returnsVoid = text(r.get(), row, 3) == QLatin1String("t");
            s.defaults = text(r.get(), row, 4).toInt();
            s.returnsCursor = text(r.get(), row, 8) == QLatin1String("t");
            s.mayWrite = text(r.get(), row, 9) == QLatin1String("t");
            overloads.push_back(s);
        }
        // A function without arguments gets one joined row whose argument columns are null; it
        // adds no argument.
        if (PQgetisnull(r.get(), row, 7))
            continue;
        const QByteArray mode = PQgetvalue(r.get(), row, 6);
        Signature& s = overloads.back();
        s.arguments.push_back(
            {text(r.get(), row, 5), mode.isEmpty() ? 'i' : mode[0], text(r.get(), row, 7).toUInt()});
        const Signature::Argument& a = s.arguments.back();
        // A refcursor in an out, inout or table argument also makes the call return a cursor, not
        // only a refcursor return type.
        if (a.type == RefcursorOid && a.mode != 'i' && a.mode != 'v')
            s.returnsCursor = true;
    }
    for (std::size_t i = 0; i < overloads.size(); ++i)
        addCalls(overloads[i], oids[i]);
    return overloads;
}

const Overloads& overloadsOf(Session& session, const QString& procedure)
{
    // The key is lower-cased, as in the query's comparison, so any spelling of the name hits one
    // entry. An empty result throws before emplace, so it is not cached and is asked for again
    // next time.
    auto& names = cache[session.databaseKey()];
    const QString key = procedure.toLower();
    auto it = names.find(key);
    if (it == names.end()) {
        Overloads found = readCatalogue(session, procedure);
        if (found.empty())
            throw DbError::serverRule(QStringLiteral("No existe el procedimiento \"%1\".").arg(procedure));
        it = names.emplace(key, std::move(found)).first;
    }
    return it->second;
}

QString expectedCounts(const Overloads& overloads)
{
    QStringList counts;
    for (const Signature& s : overloads) {
        const int all = s.inputCount();
        // For example, overloads of 2 to 3 inputs and of 1 input read "2 a 3 o 1".
        counts << (s.defaults > 0 ? QStringLiteral("%1 a %2").arg(all - s.defaults).arg(all)
                                  : QString::number(all));
    }
    return counts.join(QLatin1String(" o "));
}

} // namespace

int Signature::inputCount() const
{
    // The calls run from fewest inputs to most.
    return calls.empty() ? 0 : int(calls.back().types.size()); // the last call takes them all
}

bool Signature::hasOutputs() const
{
    for (const Argument& a : arguments)
        if (a.mode == 'o' || a.mode == 'b')
            return true;
    return false;
}

const Signature::Call& Signature::call(int inputs) const
{
    // Calls start at the fewest inputs. With 3 inputs and 1 default, a count of 2 gives index 0. A
    // count outside the range makes at() throw std::out_of_range.
    return calls.at(std::size_t(inputs - (inputCount() - defaults)));
}

const Signature& signatureFor(Session& session, const QString& procedure, int inputs)
{
    const Overloads& overloads = overloadsOf(session, procedure);
    const Signature* withDefaults = nullptr;
    // An exact count wins over every overload with defaults. Failing that, the first overload in
    // oid order that accepts the count with defaults is used.
    for (const Signature& s : overloads) {
        const int all = s.inputCount();
        if (all == inputs)
            return s;
        if (!withDefaults && inputs < all && inputs >= all - s.defaults)
            withDefaults = &s;
    }
    if (withDefaults)
        return *withDefaults;
    throw DbError::serverRule(QStringLiteral("El procedimiento \"%1\" espera %2 argumentos y recibió %3.")
                                  .arg(procedure, expectedCounts(overloads))
                                  .arg(inputs));
}

long long signatureLookupCount()
{
    return lookups;
}

} // namespace platform::db::detail
