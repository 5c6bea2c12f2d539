// The marks of the program's writing calls, against the server: a mark is
// there exactly when the work of its transaction committed; a call whose
// mark ends in 64 removes the marks older than a day, never a younger one
// nor one another session holds, and never waits for it.

#include "testdb.h"

#include <gtest/gtest.h>

using testsupport::TestDatabase;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

QString anotada(TestDatabase& db, qint64 marca)
{
    return db.scalar(s("SELECT proc.llamada_anotada(%1)").arg(marca));
}

} // namespace

TEST(MarcasLlamadasTest, AMarkIsThereExactlyWhenItsWorkCommitted)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase db;
    struct Caso {
        const char* nombre;
        bool escribe;
        const char* fin;
        const char* respuesta;
        const char* queda;
    };
    const Caso casos[] = {
        {"work that wrote and committed", true, "COMMIT", "t", "t"},
        {"work that wrote and rolled back", true, "ROLLBACK", "t", "f"},
        {"work that wrote nothing", false, "COMMIT", "f", "f"},
    };
    qint64 marca = 1001;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ++marca;
        db.exec(s("BEGIN"));
        if (caso.escribe)
            db.exec(s("SELECT pg_current_xact_id()"));
        EXPECT_EQ(db.scalar(s("SELECT proc.anota_llamada(%1)").arg(marca)), s(caso.respuesta));
        db.exec(s(caso.fin));
        EXPECT_EQ(anotada(db, marca), s(caso.queda));
    }
}

TEST(MarcasLlamadasTest, ACallWhoseMarkEndsIn64RemovesOnlyTheMarksOlderThanADayThatNoOneHolds)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase db;
    // 1 and 2 older than a day, 3 younger; 2 held by another session.
    db.exec(s("INSERT INTO marcas_llamadas (marca, anotada) VALUES"
              " (1, now() - interval '25 hours'), (2, now() - interval '26 hours'),"
              " (3, now() - interval '23 hours')"));
    struct Caso {
        const char* nombre;
        qint64 marca;
        const char* quedan;
    };
    const Caso casos[] = {
        {"a mark not ending in 64 removes nothing", 64 * 5 + 1, "1,2,3"},
        {"a mark ending in 64 removes the old one no one holds", 64 * 7, "2,3"},
    };
    db.exec(s("BEGIN; SELECT FROM marcas_llamadas WHERE marca = 2 FOR UPDATE"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // In a session of its own, beside the one holding mark 2. Were the
        // call to wait for that mark, its lock time-out would fail it
        // rather than hold the test.
        EXPECT_EQ(db.poll(s("SELECT proc.anota_llamada(%1) FROM pg_current_xact_id(),"
                            " set_config('lock_timeout', '30s', true)")
                              .arg(caso.marca)),
                  s("t"));
        EXPECT_EQ(db.poll(s("SELECT string_agg(marca::text, ',' ORDER BY marca) FROM marcas_llamadas"
                            " WHERE marca < 4")),
                  s(caso.quedan));
        EXPECT_EQ(db.poll(s("SELECT proc.llamada_anotada(%1)").arg(caso.marca)), s("t"));
    }
    db.exec(s("COMMIT"));
}

// A mark removed is never taken for work that did not commit: the call that
// removes old marks notes the newest transaction whose mark it removed
// (marcas_quitadas_hasta), which never goes back; a call that finds that
// note taken by another session removes nothing, and does not wait for it.
TEST(MarcasLlamadasTest, TheNewestTransactionWhoseMarkWasRemovedIsNotedAndNeverGoesBack)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase db;
    const auto hasta = [&db] { return db.poll(s("SELECT proc.marcas_quitadas_hasta()")); };
    const auto transaccion = [&db](qint64 marca) {
        return db.poll(s("SELECT transaccion FROM marcas_llamadas WHERE marca = %1").arg(marca));
    };
    // A call that removes old marks, in a session of its own; were it to
    // wait for another's lock, its lock time-out would fail it.
    const auto quita = [&db](qint64 marca) {
        return db.poll(s("SELECT proc.anota_llamada(%1) FROM pg_current_xact_id(),"
                         " set_config('lock_timeout', '30s', true)")
                           .arg(marca));
    };
    const auto quedan = [&db] {
        return db.poll(
            s("SELECT string_agg(marca::text, ',' ORDER BY marca) FROM marcas_llamadas WHERE marca < 10"));
    };
    // Nothing removed yet: every mark of a transaction before the database
    // was made may be gone, as before the note was kept; none after.
    EXPECT_EQ(db.poll(s("SELECT proc.marcas_quitadas_hasta() < pg_current_xact_id()")), s("t"));

    // Each in a transaction of its own, 3 after 1; 3 is the newest removed
    // however its moment reads.
    db.exec(s("INSERT INTO marcas_llamadas (marca, anotada) VALUES (1, now() - interval '25 hours')"));
    db.exec(s("INSERT INTO marcas_llamadas (marca, anotada) VALUES (3, now() - interval '30 hours')"));
    db.exec(s("INSERT INTO marcas_llamadas (marca, anotada) VALUES (4, now())"));
    const QString nueva = transaccion(3);
    EXPECT_EQ(quita(64 * 9), s("t"));
    EXPECT_EQ(quedan(), s("4"));
    EXPECT_EQ(hasta(), nueva);

    // A mark of an older transaction removed later leaves the note as it was.
    db.exec(s("INSERT INTO marcas_llamadas (marca, anotada, transaccion) VALUES"
              " (5, now() - interval '40 hours', '3')"));
    EXPECT_EQ(quita(64 * 11), s("t"));
    EXPECT_EQ(quedan(), s("4"));
    EXPECT_EQ(hasta(), nueva);

    // The note held by another session: nothing is removed this time.
    db.exec(
        s("INSERT INTO marcas_llamadas (marca, anotada) VALUES (6, now() - interval '24 hours 30 minutes')"));
    const QString sexta = transaccion(6);
    db.exec(s("BEGIN; SELECT FROM marcas_llamadas_quitadas FOR UPDATE"));
    EXPECT_EQ(quita(64 * 13), s("t"));
    EXPECT_EQ(quedan(), s("4,6"));
    db.exec(s("COMMIT"));
    EXPECT_EQ(quita(64 * 15), s("t"));
    EXPECT_EQ(quedan(), s("4"));
    EXPECT_EQ(hasta(), sexta);
}
