// The tax procedures on the real server: the day's processing computed by
// hand, the fiscal report's rows, and the tax catalogue's maintenance.

#include "datosfiscales.h"

#include <cmath>
#include <iterator>
#include <gtest/gtest.h>

using namespace datosfiscales;
using platform::db::DataType;
using platform::db::Direction;

namespace {

const QString Filas = QStringLiteral(
    "SELECT string_agg(concat_ws('|', vendedor, cod_lot, impuestos_procesados, codigo_junta, tasa_junta,"
    " impuesto_junta, codigo_operadora, tasa_operadora, impuesto_operadora, codigo_gobernacion,"
    " codigo_alcaldia, tasa_alcaldia, impuesto_alcaldia, tasa_venta, impuesto_venta, tasa_premio,"
    " impuesto_premio), ';' ORDER BY vendedor, cod_lot) FROM proc.saldosdias_impuestos");

class ImpuestosServidorTest : public Base {
protected:
    QString actimp(const QString& modo, const QString& codigo, const QString& nombre,
                   const QVariant& porcentaje, const QString& aplica = QStringLiteral("Ventas"))
    {
        platform::db::Command cmd(conexion(), QStringLiteral("ACTIMP"));
        cmd.setCommandTimeout(900);
        cmd.append(QStringLiteral("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
        cmd.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 10);
        cmd.append(QStringLiteral("@xcodigo_impuesto"), DataType::VarChar, Direction::Input, 4);
        cmd.append(QStringLiteral("@xdescri_impuesto"), DataType::VarChar, Direction::Input, 30);
        cmd.appendDecimal(QStringLiteral("@xporcentaje_impuesto"), DataType::Numeric, Direction::Input, 9, 3);
        cmd.append(QStringLiteral("@xobserva_impuesto"), DataType::VarChar, Direction::Input, 60);
        cmd.append(QStringLiteral("@xaplica_impuesto"), DataType::VarChar, Direction::Input, 10);
        cmd.append(QStringLiteral("@xmuestramonitor"), DataType::VarChar, Direction::Input, 1);
        cmd.setValue(QStringLiteral("@xmodo"), modo);
        cmd.setValue(QStringLiteral("@xcodigo_impuesto"), codigo);
        cmd.setValue(QStringLiteral("@xdescri_impuesto"), nombre);
        cmd.setValue(QStringLiteral("@xporcentaje_impuesto"), porcentaje);
        cmd.setValue(QStringLiteral("@xobserva_impuesto"), QStringLiteral("OBS"));
        cmd.setValue(QStringLiteral("@xaplica_impuesto"), aplica);
        cmd.setValue(QStringLiteral("@xmuestramonitor"), QStringLiteral(" "));
        cmd.execute();
        return platform::regional::toText(cmd.value(QStringLiteral("@RETURN_VALUE"))).trimmed();
    }
};

} // namespace

TEST_F(ImpuestosServidorTest, EachTaxOfEachSellerAsComputedByHandAndNeverDoubled)
{
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    const QString esperado = QStringLiteral(
        "00012|001|S|001|5.000|50.000|001|2.500|25.000|ZUL|MBO|0.900|9.000|2.000|20.000|3.000|0.000;"
        "00012|003|S|003|5.500|13.750|003|2.000|5.000|ZUL|MBO|0.900|2.250|2.000|5.000|3.000|3.000;"
        "00013|001|S|001|5.000|20.000|001|2.500|10.000|ANZ|MBO|1.200|4.800|2.000|8.000|3.000|0.000;"
        "00014|003|S|003|5.500|0.550|003|2.000|0.200|0.000|0.000|2.000|0.200|3.000|0.000");
    EXPECT_EQ(db_->scalar(Filas), esperado);

    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    EXPECT_EQ(db_->scalar(Filas), esperado) << "a second run rewrites the same values";
}

TEST_F(ImpuestosServidorTest, AnswersForDatesWithNothingToProcessOrNoDate)
{
    const QString antes = db_->scalar(Filas);
    struct Caso {
        const char* fecha;
        const char* codigo;
    };
    for (const Caso& c : {Caso{"06/03/2026", "55"}, Caso{"31/02/2026", "7"}, Caso{"", "7"}, Caso{"hoy", "7"}})
        EXPECT_EQ(procesa(conexion(), QLatin1String(c.fecha)), QLatin1String(c.codigo)) << c.fecha;
    EXPECT_EQ(db_->scalar(Filas), antes);
}

TEST_F(ImpuestosServidorTest, TheReportGroupsEachSellerUnderItsOwnMunicipalityWithLinesOfBaseTimesRate)
{
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    platform::db::RecordSet rs = fiscal(conexion(), Fecha, Fecha);
    const QStringList columnas = {QStringLiteral("vendedor"),           QStringLiteral("codigo_junta"),
                                  QStringLiteral("total_venta"),        QStringLiteral("impuesto_junta"),
                                  QStringLiteral("impuesto_operadora"), QStringLiteral("codigo_alcaldia"),
                                  QStringLiteral("impuesto_alcaldia"),  QStringLiteral("impuesto_venta"),
                                  QStringLiteral("impuesto_premio")};
    EXPECT_EQ(filas(rs, columnas), (QStringList{QStringLiteral("00014|003|10|0,55|0,2||0|0,2|0"),
                                                QStringLiteral("00013|001|400|20|10|ANZ-MBO|4,8|8|0"),
                                                QStringLiteral("00012|001|1000|50|25|ZUL-MBO|11,25|25|3"),
                                                QStringLiteral("00012|003|250|13,75|5|ZUL-MBO|0|0|0")}));
    // Positions 1 and 4 to 7: the seller as shown and its totals, on each row.
    rs.moveFirst();
    for (int i = 0; i < 3; ++i)
        rs.moveNext();
    EXPECT_EQ(platform::regional::toText(rs.value(1)), QStringLiteral("00012 - AGENCIA CENTRO"));
    QStringList totales;
    for (int p = 4; p < 8; ++p)
        totales << platform::regional::toText(rs.value(p));
    EXPECT_EQ(totales.join(u'|'), QStringLiteral("1250|125|100|1025"));

    // Every board and operator line is its base times its rate, to the cent.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const double base = rs.value(QStringLiteral("total_venta")).toDouble();
        for (const char* ente : {"junta", "operadora"}) {
            const double tasa = rs.value(QStringLiteral("tasa_%1").arg(QLatin1String(ente))).toDouble();
            const double impuesto =
                rs.value(QStringLiteral("impuesto_%1").arg(QLatin1String(ente))).toDouble();
            EXPECT_NEAR(impuesto, std::round(base * tasa) / 100.0, 0.005) << ente;
        }
    }
}

TEST_F(ImpuestosServidorTest, BlankSellerCodesOpenTheRangeAtThatEnd)
{
    struct Caso {
        const char* desde;
        const char* hasta;
        const char* vendedores;
    };
    const QStringList col = {QStringLiteral("vendedor")};
    for (const Caso& c :
         {Caso{" ", " ", "00014,00013,00012,00012"}, Caso{"00013", " ", "00014,00013"},
          Caso{" ", "00012", "00012,00012"}, Caso{"00013", "00013", "00013"}, Caso{"00015", " ", ""}}) {
        platform::db::RecordSet rs = fiscal(conexion(), Fecha, Fecha, QLatin1String(c.desde),
                                            QLatin1String(c.hasta));
        EXPECT_EQ(filas(rs, col).join(u','), QLatin1String(c.vendedores)) << c.desde << "/" << c.hasta;
    }
}

TEST_F(ImpuestosServidorTest, UnprocessedDaysAreTaxedAtTheRatesInForceAndSaySo)
{
    platform::db::RecordSet antes = fiscal(conexion(), Fecha, Fecha, QStringLiteral("00012"),
                                           QStringLiteral("00012"));
    const QStringList col = {QStringLiteral("vendedor_texto"), QStringLiteral("impuesto_junta"),
                             QStringLiteral("impuesto_alcaldia"), QStringLiteral("impuesto_premio")};
    EXPECT_EQ(filas(antes, col),
              (QStringList{QStringLiteral("00012 - AGENCIA CENTRO (impuestos sin procesar)|50|11,25|3"),
                           QStringLiteral("00012 - AGENCIA CENTRO (impuestos sin procesar)|13,75|0|0")}));
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    // A rate raised after the processing does not touch a processed day.
    db_->exec(QStringLiteral("UPDATE juntas SET tasa_junta = 10 WHERE codigo_junta = '001'"));
    platform::db::RecordSet despues = fiscal(conexion(), Fecha, Fecha, QStringLiteral("00012"),
                                             QStringLiteral("00012"));
    EXPECT_EQ(filas(despues, col), (QStringList{QStringLiteral("00012 - AGENCIA CENTRO|50|11,25|3"),
                                                QStringLiteral("00012 - AGENCIA CENTRO|13,75|0|0")}));
}

TEST_F(ImpuestosServidorTest, PrizesProcessedAgainAfterTheTaxesAreReportedOnTheNewPrizes)
{
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    // What a later prize processing leaves: new prizes, the old tax columns.
    db_->exec(QStringLiteral("UPDATE saldosdias SET premios = 200, subtotal = 25"
                             " WHERE vendedor = '00012' AND cod_lot = '003'"));
    platform::db::RecordSet rs = fiscal(conexion(), Fecha, Fecha, QStringLiteral("00012"),
                                        QStringLiteral("00012"));
    EXPECT_EQ(filas(rs, {QStringLiteral("premios_vendedor"), QStringLiteral("impuesto_premio")}).first(),
              QStringLiteral("200|6"));
}

TEST_F(ImpuestosServidorTest, ADayWhoseCodesPrizeProcessingWroteGetsTheSameTaxes)
{
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    const QString esperado = db_->scalar(Filas);
    // The day as prize processing leaves it: the bodies' codes the tax
    // processing derives, and a code that is no longer the one in force,
    // which the processed taxes do not take.
    db_->exec(QStringLiteral("UPDATE saldosdias SET codigo_junta = '003' WHERE vendedor = '00013'"));
    EXPECT_EQ(db_->scalar(Filas), esperado);
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    EXPECT_EQ(db_->scalar(Filas), esperado);
}

namespace {

// The writes of the tax suites' second day (6 March): seller 00012 sells
// 001 and 003 again, seller 00013 sells 003 with the codes prize
// processing writes; and a row of 00013 added to the processed 5 March.
const QString SegundoDia = QStringLiteral(
    "INSERT INTO saldosdias (vendedor, fecha, cod_lot, tipo_jugada, total_venta, comision, premios, subtotal,"
    " codigo_junta, codigo_operadora, codigo_alcaldia, codigo_gobernacion) VALUES"
    " ('00012', '2026-03-06', '001', '1', 300, 30, 50, 220, NULL, NULL, NULL, NULL),"
    " ('00012', '2026-03-06', '003', '1', 70, 7, 0, 63, NULL, NULL, NULL, NULL),"
    " ('00013', '2026-03-06', '003', '3', 80, 8, 20, 52, '003', '003', 'MBO', 'ANZ'),"
    " ('00013', '2026-03-05', '003', '2', 60, 6, 0, 54, '003', '003', 'MBO', 'ANZ')");

} // namespace

// The processing replaces a day's sums, never adds them twice; the month
// is always the sum of its days; a day that loses its daily results loses
// its sums at its next processing.
TEST_F(ImpuestosServidorTest, TheProcessedSumsAreTheDayCountedAndTheMonthItsDays)
{
    struct Paso {
        const char* sql;
        const char* dia; // the day processed, whose sums are then a fresh count
    };
    const Paso pasos[] = {
        {"SELECT 1", nullptr},
        {"SELECT proc.Proceseimpuestos('05/03/2026')", "2026-03-05"},
        {"SELECT proc.Proceseimpuestos('05/03/2026')", "2026-03-05"},
        // Prizes processed again after the taxes.
        {"UPDATE saldosdias SET premios = 200, subtotal = 25 WHERE vendedor = '00012' AND cod_lot = '003'",
         nullptr},
        {nullptr, nullptr}, // SegundoDia
        {"UPDATE juntas SET tasa_junta = 6 WHERE codigo_junta = '001'", nullptr},
        {"SELECT proc.Proceseimpuestos('05/03/2026')", "2026-03-05"},
        {"SELECT proc.Proceseimpuestos('06/03/2026')", "2026-03-06"},
        {"DELETE FROM saldosdias WHERE vendedor = '00014'", nullptr},
        {"SELECT proc.Proceseimpuestos('05/03/2026')", "2026-03-05"},
        {"DELETE FROM saldosdias WHERE fecha = '2026-03-05'", nullptr},
        {"SELECT proc.Proceseimpuestos('05/03/2026')", "2026-03-05"},
        {"TRUNCATE saldosdias", nullptr},
        {"SELECT proc.Proceseimpuestos('06/03/2026')", "2026-03-06"},
    };
    for (std::size_t i = 0; i < std::size(pasos); ++i) {
        const QString sql = pasos[i].sql ? QLatin1String(pasos[i].sql) : SegundoDia;
        db_->exec(sql);
        EXPECT_EQ(db_->scalar(MesDistinto), QStringLiteral("0")) << qPrintable(sql);
        if (pasos[i].dia) {
            EXPECT_EQ(db_->scalar(diaDistinto(QLatin1String(pasos[i].dia))), QStringLiteral("0"))
                << qPrintable(sql);
        }
        if (i == 1 || i == 2) {
            EXPECT_EQ(db_->scalar(QStringLiteral("SELECT (SELECT count(*) FROM impuestos_sumas) || '/' ||"
                                                 " (SELECT count(*) FROM impuestos_dia) || '/' ||"
                                                 " (SELECT sum(dias) FROM impuestos_sumas_mes)")),
                      QStringLiteral("4/3/4"))
                << "never doubled";
        }
    }
    EXPECT_EQ(
        db_->scalar(QStringLiteral("SELECT (SELECT count(*) FROM impuestos_sumas) + (SELECT count(*) FROM"
                                   " impuestos_sumas_mes) + (SELECT count(*) FROM impuestos_dia) +"
                                   " (SELECT count(*) FROM impuestos_loterias)")),
        QStringLiteral("0"));
}

TEST_F(ImpuestosServidorTest, TheReportFromTheKeptSumsIsTheDailyResultsSummed)
{
    // 5 March processed, then its prizes processed again, a row added and
    // one seller's sales undone (his day's results hold no amount any
    // more); the board's rate raised; 6 March not processed. 2 and 4 March
    // processed too, so that a range within the month reads either its
    // processed days or the month less those outside it (the 4th to the
    // 6th: the month less the 2nd).
    db_->exec(QStringLiteral(
        "INSERT INTO saldosdias (vendedor, fecha, cod_lot, tipo_jugada, total_venta, comision, premios, "
        "subtotal) VALUES"
        "  ('00012', '2026-03-02', '001', '1', 500, 50, 300, 150), ('00013', '2026-03-02', '003', '2', 90, "
        "9, "
        "0, 81),"
        "  ('00012', '2026-03-04', '001', '1', 120, 12, 0, 108), ('00014', '2026-03-04', '001', '2', 20, 2, "
        "0, "
        "18)"));
    for (const char* dia : {"02/03/2026", "04/03/2026"})
        ASSERT_EQ(procesa(conexion(), QLatin1String(dia)), QStringLiteral("0")) << dia;
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    db_->exec(QStringLiteral("UPDATE saldosdias SET premios = 200, subtotal = 25"
                             " WHERE vendedor = '00012' AND cod_lot = '003'"));
    db_->exec(QStringLiteral("UPDATE saldosdias SET total_venta = 0, comision = 0, premios = 0, subtotal = 0"
                             " WHERE vendedor = '00014'"));
    db_->exec(SegundoDia);
    db_->exec(QStringLiteral("UPDATE juntas SET tasa_junta = 6 WHERE codigo_junta = '001'"));

    // Each line's body, rate and bases and each seller's totals and
    // municipal and national taxes, from the report and from every daily
    // result of the range: one of a processed seller-day with the bodies
    // and rates its processing stored, the others with those in force.
    const QString informe = QStringLiteral(
        "WITH i AS (SELECT * FROM proc.rpt_res_ven_totales_fiscal('%1', '%2', '%3', '%4'))"
        " SELECT (SELECT string_agg(concat_ws('|', vendedor, procesado, venta_vendedor, comision_vendedor,"
        "  premios_vendedor, total_vendedor, codigo_junta, tasa_junta, codigo_operadora, tasa_operadora,"
        "  total_venta, premios, codigo_alcaldia, tasa_alcaldia, tasa_venta, tasa_premio), ';'"
        "  ORDER BY vendedor, codigo_junta, codigo_operadora, tasa_junta, tasa_operadora) FROM i)"
        " || ' / ' || (SELECT string_agg(concat_ws('|', vendedor, a, v, p), ';' ORDER BY vendedor)"
        "  FROM (SELECT vendedor, sum(impuesto_alcaldia) a, sum(impuesto_venta) v, sum(impuesto_premio) p"
        "  FROM i GROUP BY vendedor) x)");
    QString elegidos;
    for (const char* c :
         {"codigo_junta", "tasa_junta", "codigo_operadora", "tasa_operadora", "codigo_gobernacion",
          "codigo_alcaldia", "tasa_alcaldia", "tasa_venta", "tasa_premio"})
        elegidos += QStringLiteral(", CASE WHEN s.impuestos_procesados = 'S' THEN s.%1 ELSE t.%1 END AS %1")
                        .arg(QLatin1String(c));
    const QString sumado =
        QStringLiteral(
            "WITH c AS (SELECT s.vendedor, s.fecha, s.total_venta, s.comision, s.premios, s.subtotal,"
            "  s.impuestos_procesados AS p") +
        elegidos +
        QStringLiteral(
            "  FROM proc.saldosdias_impuestos s JOIN proc.tasas_vigentes t ON t.vendedor = s.vendedor"
            "  AND t.cod_lot = "
            "s.cod_lot"
            "  WHERE s.fecha BETWEEN to_date('%1', 'DD/MM/YYYY') AND to_date('%2', 'DD/MM/YYYY')"
            "  AND (btrim('%3') = '' OR s.vendedor >= '%3') AND (btrim('%4') = '' OR s.vendedor <= '%4')),"
            " v AS (SELECT vendedor, CASE WHEN bool_and(p = 'S') THEN 'S' ELSE 'N' END pv, sum(total_venta) "
            "sv,"
            "  sum(comision) sc, sum(premios) sp, sum(subtotal) st FROM c GROUP BY vendedor),"
            " pr AS (SELECT DISTINCT ON (vendedor) vendedor, CASE WHEN codigo_alcaldia IS NULL THEN ''"
            "  ELSE codigo_gobernacion || '-' || codigo_alcaldia END al, tasa_alcaldia, tasa_venta, "
            "tasa_premio"
            "  FROM c ORDER BY vendedor, fecha, p DESC, codigo_alcaldia, codigo_gobernacion),"
            " l AS (SELECT vendedor, coalesce(codigo_junta, '') j, tasa_junta, coalesce(codigo_operadora, "
            "'') o,"
            "  tasa_operadora, sum(total_venta) lv, sum(premios) lp FROM c GROUP BY 1, 2, 3, 4, 5)"
            " SELECT (SELECT string_agg(concat_ws('|', l.vendedor, pv, sv, sc, sp, st, j, tasa_junta, o,"
            "  tasa_operadora, lv, lp, al, pr.tasa_alcaldia, pr.tasa_venta, pr.tasa_premio), ';'"
            "  ORDER BY l.vendedor, j, o, tasa_junta, tasa_operadora)"
            "  FROM l JOIN v USING (vendedor) JOIN pr USING (vendedor))"
            " || ' / ' || (SELECT string_agg(concat_ws('|', vendedor, a, v, p), ';' ORDER BY vendedor) FROM"
            "  (SELECT vendedor, sum(a) a, sum(v) v, sum(p) p FROM"
            "   (SELECT vendedor, round(sum(total_venta) * tasa_alcaldia / 100, 2) a, 0 v, 0 p FROM c"
            "    GROUP BY vendedor, tasa_alcaldia"
            "    UNION ALL SELECT vendedor, 0, round(sum(total_venta) * tasa_venta / 100, 2), 0 FROM c"
            "    GROUP BY vendedor, tasa_venta"
            "    UNION ALL SELECT vendedor, 0, 0, round(sum(premios) * tasa_premio / 100, 2) FROM c"
            "    GROUP BY vendedor, tasa_premio) x GROUP BY vendedor) y)");
    // The report's rows against their order: sellers by region and
    // municipality (none first), then code; a seller's lines by board and
    // operator (none first), then their rates. "rows/out of order".
    const QString orden = QStringLiteral(
        "SELECT count(*) || '/' || count(*) FILTER (WHERE x.ordinality <> x.n) FROM"
        " (SELECT i.ordinality, row_number() OVER (ORDER BY a.codigo_gobernacion NULLS FIRST,"
        "  a.codigo_alcaldia NULLS FIRST, i.vendedor, nullif(i.codigo_junta, '') NULLS FIRST,"
        "  nullif(i.codigo_operadora, '') NULLS FIRST, i.tasa_junta, i.tasa_operadora) AS n"
        "  FROM proc.rpt_res_ven_totales_fiscal('%1', '%2', '%3', '%4') WITH ORDINALITY i"
        "  LEFT JOIN alcaldia a ON a.codigo_gobernacion || '-' || a.codigo_alcaldia = i.codigo_alcaldia) x");
    struct Caso {
        const char* desde;
        const char* hasta;
        const char* v1;
        const char* v2;
    };
    const auto comparaCasos = [&](const char* momento) {
        for (const Caso& c :
             {Caso{"05/03/2026", "05/03/2026", " ", " "}, Caso{"05/03/2026", "06/03/2026", " ", " "},
              Caso{"04/03/2026", "06/03/2026", " ", " "}, Caso{"03/03/2026", "31/03/2026", " ", "00012"},
              Caso{"06/03/2026", "06/03/2026", " ", " "}, Caso{"01/03/2026", "31/03/2026", "00013", " "},
              Caso{"01/03/2026", "31/03/2026", " ", "00012"}}) {
            const QStringList a = {QLatin1String(c.desde), QLatin1String(c.hasta), QLatin1String(c.v1),
                                   QLatin1String(c.v2)};
            const QString esperado = db_->scalar(sumado.arg(a[0], a[1], a[2], a[3]));
            ASSERT_FALSE(esperado.isEmpty()) << momento << " " << c.desde << "-" << c.hasta;
            EXPECT_EQ(db_->scalar(informe.arg(a[0], a[1], a[2], a[3])), esperado)
                << momento << " " << c.desde << "-" << c.hasta << " " << c.v1 << "/" << c.v2;
            EXPECT_TRUE(db_->scalar(orden.arg(a[0], a[1], a[2], a[3])).endsWith(QLatin1String("/0")))
                << momento << " " << c.desde << "-" << c.hasta << " " << c.v1 << "/" << c.v2;
        }
    };
    comparaCasos("rates unchanged");

    // After the 5th was processed: ZUL-MBO's rate and the national rate on
    // sales raised, 00013 moved to ZUL-MBO, and 00012 sells on the 6th two
    // lotteries new to the report, one of a board nothing processed names
    // and no operator, one of no board. The 6th is taxed at the new rates,
    // so 00012's municipal and national taxes add up one part per rate;
    // 00013's heading keeps the municipality of his first day.
    db_->exec(QStringLiteral(
        "INSERT INTO juntas VALUES ('002', 'BENEFICENCIA LARA', 4);"
        "INSERT INTO loterias (cod_lot, desc_lot, codigo_junta, codigo_operadora, impuesto, dia_4) VALUES"
        "  ('002', 'LARA 1PM', '002', NULL, 0, 'S'), ('004', 'SIN JUNTA 9PM', NULL, '001', 1.5, 'S');"
        "INSERT INTO saldosdias (vendedor, fecha, cod_lot, tipo_jugada, total_venta, comision, premios, "
        "subtotal)"
        "  VALUES ('00012', '2026-03-06', '002', '1', 40, 4, 0, 36), ('00012', '2026-03-06', '004', '2', 30, "
        "3, 5, 22);"
        "UPDATE alcaldia SET tasa_alcaldia = 1.5 WHERE codigo_alcaldia = 'MBO' AND codigo_gobernacion = "
        "'ZUL';"
        "UPDATE parametrosbanca SET tasa_venta = 2.5;"
        "UPDATE vendedor SET codigo_gobernacion = 'ZUL' WHERE codvendedor = '00013'"));
    comparaCasos("rates changed");
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT string_agg(concat_ws('|', codigo_junta, codigo_operadora, tasa_junta), ',')"
                  " FROM proc.rpt_res_ven_totales_fiscal('05/03/2026', '06/03/2026', '00012', '00012')")),
              QStringLiteral("|001|0,001|001|5.000,001|001|6.000,002||4.000,003|003|5.500"));
    // 6 March is not processed, so both 00012 and 00013 say so over the
    // two days; over the 5th every seller is processed, 00013's row added
    // after the processing taxed at the rates it stored for the day.
    EXPECT_EQ(
        db_->scalar(QStringLiteral("SELECT string_agg(DISTINCT vendedor || procesado, ',') FROM"
                                   " proc.rpt_res_ven_totales_fiscal('05/03/2026', '06/03/2026', ' ', ' ')")),
        QStringLiteral("00012N,00013N,00014S"));
    EXPECT_EQ(
        db_->scalar(QStringLiteral("SELECT string_agg(DISTINCT vendedor || procesado, ',') FROM"
                                   " proc.rpt_res_ven_totales_fiscal('05/03/2026', '05/03/2026', ' ', ' ')")),
        QStringLiteral("00012S,00013S,00014S"));
}

TEST_F(ImpuestosServidorTest, TheCatalogueAddsModifiesAndDeletesWithItsAnswers)
{
    struct Caso {
        const char* modo;
        const char* codigo;
        const char* nombre;
        double porcentaje;
        const char* respuesta;
    };
    const Caso casos[] = {
        {"1", " IVA", "IMPUESTO AL VALOR", 1.5, "0"},
        {"1", "IVA", "OTRO", 2, "1"},
        {"2", "IVA", "IVA CORREGIDO", 12.25, "0"},
        {"2", "NADA", "X", 1, "2"},
        {"1", "  ", "X", 1, "3"},
        {"1", "ISLR", "   ", 1, "3"},
        {"1", "NEG", "X", -1, "7"},
        {"3", "NADA", "", 0, "2"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(
            actimp(QLatin1String(c.modo), QLatin1String(c.codigo), QLatin1String(c.nombre), c.porcentaje),
            QLatin1String(c.respuesta))
            << c.modo << " " << c.codigo;
    // A code longer than the column (the typed call refuses it before it is
    // sent; a text call reaches the server).
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT proc.ACTIMP('1', 'LARGO', 'X', 1, '', '', '')")),
              QStringLiteral("4"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT concat_ws('|', codigo_impuesto, descri_impuesto,"
                                         " porcentaje_impuesto, aplica_impuesto) FROM impuesto")),
              QStringLiteral("IVA|IVA CORREGIDO|12.250|Ventas"));
    platform::db::RecordSet lista = conexion().execute(QStringLiteral("LIST_IMP"));
    EXPECT_EQ(filas(lista, {QStringLiteral("Codigo_Impuesto"), QStringLiteral("Porcentaje_Impuesto")}),
              QStringList{QStringLiteral("IVA|12,25")});
    platform::db::RecordSet dsp = conexion().execute(QStringLiteral("DSPIMP '0', ''"));
    EXPECT_EQ(dsp.recordCount(), 1);

    db_->exec(QStringLiteral("INSERT INTO vend_imp VALUES ('00012', 'IVA', 1, NULL, 'Venta')"));
    EXPECT_EQ(actimp(QStringLiteral("3"), QStringLiteral("IVA"), QString(), 0), QStringLiteral("5"));
    db_->exec(QStringLiteral("DELETE FROM vend_imp"));
    EXPECT_EQ(actimp(QStringLiteral("3"), QStringLiteral("IVA"), QString(), 0), QStringLiteral("0"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM impuesto")), QStringLiteral("0"));
}

// Taxes that land on a half cent round up, on the report's lines and in the
// row's taxes: 00013 sells 1205.00 of 003 (board 5.5 %: 66.275) and pays
// 50.50 of prizes (3 %: 1.515).
TEST_F(ImpuestosServidorTest, TaxesOnAHalfCentRoundUp)
{
    db_->exec(QStringLiteral("INSERT INTO saldosdias (vendedor, fecha, cod_lot, tipo_jugada, total_venta,"
                             " comision, premios, subtotal) VALUES"
                             " ('00013', '2026-03-05', '003', '1', 1205, 0, 50.5, 1154.5)"));
    for (int procesado = 0; procesado < 2; ++procesado) {
        platform::db::RecordSet rs = fiscal(conexion(), Fecha, Fecha, QStringLiteral("00013"),
                                            QStringLiteral("00013"));
        EXPECT_EQ(filas(rs, {QStringLiteral("codigo_junta"), QStringLiteral("impuesto_junta"),
                             QStringLiteral("impuesto_operadora"), QStringLiteral("impuesto_premio")}),
                  (QStringList{QStringLiteral("001|20|10|1,52"), QStringLiteral("003|66,28|24,1|0")}))
            << "processed: " << procesado;
        ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    }
    EXPECT_EQ(db_->scalar(
                  QStringLiteral("SELECT impuesto_junta || '|' || impuesto_premio FROM"
                                 " proc.saldosdias_impuestos WHERE vendedor = '00013' AND cod_lot = '003'")),
              QStringLiteral("66.275|1.515"));
}
