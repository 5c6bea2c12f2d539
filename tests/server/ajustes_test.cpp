// The procedures the program calls that change planner or memory settings,
// themselves or through a helper, give the caller his own back: each names
// them in its SET clause, and called inside a transaction leaves that
// transaction's settings as they were.

#include "databasetest.h"

#include <gtest/gtest.h>

using testsupport::TestDatabase;

namespace {

// One sale of lottery 001 on Thursday 5 March 2026 and its result.
const char* const Dia = R"SQL(
INSERT INTO loterias (cod_lot, desc_lot, dia_4) VALUES ('001', 'ZULIA 12M', 'S');
INSERT INTO vendedor (codvendedor, nombre_vend) VALUES ('00001', 'AGENCIA UNO');
INSERT INTO vendedor (codvendedor, nombre_vend, perteneceal) VALUES ('00002', 'AGENCIA DOS', '00001');
INSERT INTO usuarios (codvendedor, usuario, nombre_usua) VALUES ('00002', 'TAQ01', 'CAJERO');
INSERT INTO parametrosbanca (id) VALUES (1);
INSERT INTO tickets (codvendedor, nroticket, serial, usuario, fechaticket, horaticket, montoticket)
  VALUES ('00002', '0000000001', 'S1', 'TAQ01', '2026-03-05', '10:00', 10);
INSERT INTO jugadasticket (codvendedor, nroticket, linea, fechaticket, cod_lot, tipo_jugada, numero, monto)
  VALUES ('00002', '0000000001', 1, '2026-03-05', '001', '1', '123', 10);
INSERT INTO premiar (cod_lot, fechapremio, pri_triple, seg_triple, ter_triple)
  VALUES ('001', '2026-03-05', '123', '456', '789');
)SQL";

// The procedures the login role may execute, each with every planner or
// memory setting that it or a procedure it names (at any depth) changes,
// with set_config or a SET clause, and whether its own SET clause names
// it: "name setting yes/no", sorted.
const char* const QuienCambia = R"SQL(
WITH RECURSIVE f AS (
  SELECT p.oid, p.proname, p.prosrc, p.proconfig FROM pg_proc p WHERE p.pronamespace = 'proc'::regnamespace
), propios AS (
  SELECT f.oid, lower(m[1]) AS ajuste FROM f, regexp_matches(f.prosrc, 'set_config\(\s*''(\w+)''', 'gi') m
  UNION
  SELECT f.oid, lower(split_part(c, '=', 1)) FROM f, unnest(f.proconfig) c
), llama AS (
  SELECT a.oid AS quien, b.oid AS llamado FROM f a JOIN f b ON a.oid <> b.oid
   WHERE a.prosrc ~* ('\m' || b.proname || '\s*\(')
), cambia (oid, ajuste) AS (
  SELECT oid, ajuste FROM propios
  UNION
  SELECT l.quien, c.ajuste FROM llama l JOIN cambia c ON c.oid = l.llamado
)
SELECT lower(f.proname) || ' ' || c.ajuste || ' ' ||
       CASE WHEN EXISTS (SELECT FROM unnest(f.proconfig) x WHERE lower(split_part(x, '=', 1)) = c.ajuste)
            THEN 'yes' ELSE 'no' END
  FROM cambia c
  JOIN f ON f.oid = c.oid
  JOIN pg_settings s ON s.name = c.ajuste
 WHERE (s.category LIKE 'Query Tuning%' OR s.category LIKE 'Resource Usage%')
   AND has_function_privilege('duroz', f.oid, 'EXECUTE')
 ORDER BY 1
)SQL";

// Each such procedure called as the program calls it, on a path that
// changes its settings: the day's prizes and taxes on a day the statistics
// lack (nested loops off), the reports over a whole month (the seller
// results then read the months' sums in their key's order).
struct Llamada {
    const char* procedimiento;
    const char* sql;
};
const Llamada Llamadas[] = {
    // Every session's opening: the caller's settings, as a session without
    // settings of its role has them, stay (the same names fixed as the
    // program's sessions fix).
    {"limpia_ajustes_rol",
     "SELECT proc.limpia_ajustes_rol('client_encoding,application_name,search_path,DateStyle', 900000)"},
    {"procesepremios2", "SELECT proc.Procesepremios2('05/03/2026')"},
    {"proceseimpuestos", "SELECT proc.Proceseimpuestos('05/03/2026')"},
    {"rpt_res_ven_totales_fiscal",
     "SELECT count(*) FROM proc.rpt_res_ven_totales_fiscal('01/03/2026', '31/03/2026', ' ', ' ')"},
    {"rpt_res_ven_totales",
     "SELECT count(*) FROM proc.rpt_res_ven_totales('01/03/2026', '31/03/2026', ' ', ' ')"},
    {"rpt_res_ven_total_gral",
     "SELECT count(*) FROM proc.rpt_res_ven_total_gral('01/03/2026', '31/03/2026')"},
    {"rpt_res_ven_loteria",
     "SELECT count(*) FROM proc.rpt_res_ven_loteria('01/03/2026', '31/03/2026', ' ', ' ', ' ', '000')"},
    {"rpt_res_ven_totales_fecha",
     "SELECT count(*) FROM proc.rpt_res_ven_totales_fecha('01/03/2026', '31/03/2026', ' ', ' ')"},
    {"rpt_res_ven_resumido_loteria",
     "SELECT count(*) FROM proc.rpt_res_ven_resumido_loteria('01/03/2026', '31/03/2026', ' ', ' ', ' ')"},
    {"rpt_res_ven_grupos",
     "SELECT count(*) FROM proc.rpt_res_ven_grupos('01/03/2026', '31/03/2026', ' ', ' ', '00001', ' ')"},
};

} // namespace

TEST(AjustesTest, EveryProcedureThatChangesAPlannerSettingGivesTheCallerHisOwnBack)
{
    TestDatabase db;
    db.exec(QString::fromUtf8(Dia));

    // Every setting changed is in the clause, and every procedure that
    // changes one is called below.
    const QStringList cambios = db.rows(QString::fromUtf8(QuienCambia));
    ASSERT_FALSE(cambios.isEmpty());
    QStringList procedimientos;
    QStringList ajustes;
    for (const QString& c : cambios) {
        const QStringList partes = c.split(u' ');
        EXPECT_EQ(partes.value(2), QStringLiteral("yes")) << qPrintable(c) << ": not in its SET clause";
        if (!procedimientos.contains(partes.value(0)))
            procedimientos << partes.value(0);
        if (!ajustes.contains(partes.value(1)))
            ajustes << partes.value(1);
    }
    QStringList llamados;
    for (const Llamada& l : Llamadas)
        llamados << QLatin1String(l.procedimiento);
    procedimientos.sort();
    llamados.sort();
    EXPECT_EQ(procedimientos, llamados);

    // The caller's own values: none of them a value the procedures set.
    const QString propios = QStringLiteral(
        "SET LOCAL work_mem = '5MB'; SET LOCAL jit = on; SET LOCAL max_parallel_workers_per_gather = 1;"
        "SET LOCAL parallel_setup_cost = 900; SET LOCAL parallel_tuple_cost = 0.2;"
        "SET LOCAL enable_nestloop = on; SET LOCAL enable_hashjoin = on; SET LOCAL enable_sort = on;"
        "SET LOCAL enable_seqscan = on; SET LOCAL enable_hashagg = on; SET LOCAL enable_bitmapscan = on");
    const QString vistos = QStringLiteral("SELECT string_agg(name || '=' || current_setting(name), ' ' ORDER "
                                          "BY name) FROM pg_settings WHERE name IN ('%1')")
                               .arg(ajustes.join(QStringLiteral("', '")));
    for (const Llamada& l : Llamadas) {
        db.exec(QStringLiteral("BEGIN;") + propios);
        const QString antes = db.scalar(vistos);
        const QString resultado = db.scalar(QLatin1String(l.sql));
        EXPECT_EQ(db.scalar(vistos), antes) << l.procedimiento;
        db.exec(QStringLiteral("COMMIT"));
        EXPECT_NE(resultado, QStringLiteral("NULL")) << l.procedimiento;
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM impuestos_dia")), QStringLiteral("1"))
        << "the day was awarded and taxed";
}

// A session's opening reads the server's settings once (pg_settings and
// pg_show_all_settings read them all, and copy every value, which the
// login may have made megabytes long): the procedure and every procedure
// it reaches name them once in all.
TEST(AjustesTest, TheOpeningReadsTheServersSettingsOnce)
{
    TestDatabase db;
    EXPECT_EQ(db.scalar(QStringLiteral(R"SQL(
WITH RECURSIVE f AS (
  SELECT p.oid, p.proname, p.prosrc FROM pg_proc p WHERE p.pronamespace = 'proc'::regnamespace
), alcanza (oid) AS (
  SELECT oid FROM f WHERE proname = 'limpia_ajustes_rol'
  UNION
  SELECT b.oid FROM alcanza x JOIN f a ON a.oid = x.oid JOIN f b ON a.oid <> b.oid
   WHERE a.prosrc ~* ('\m' || b.proname || '\s*\(')
)
SELECT sum((SELECT count(*) FROM regexp_matches(f.prosrc, '\mpg_(show_all_)?settings\M', 'gi')))
  FROM alcanza JOIN f USING (oid)
)SQL")),
              QStringLiteral("1"));
}
