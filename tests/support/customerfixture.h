#pragma once

#include <QString>

class TestEnvironment;

// Customer databases for the file tests: the template beside the program
// (the generated Reference.min, or a small stand-in holding the tables the
// file routines touch when the generated one lacks them) and ways to give a
// file recognisable content.
namespace CustomerFixture {

// The shipped template in env's program folder (copied there if missing);
// the test program stops with a clear message when the shipped template is
// missing or lacks Password, Parts, GroupeConfig or the QEL Audio tables.
QString ensureTemplate(const TestEnvironment &env);

void setVersion(const QString &database, int version);
int version(const QString &database);

// Adds QEL Audio module address with its 1 + 8 + 100 rows, all named after prefix.
void addQelModule(const QString &database, int address, const QString &prefix);
int rowCount(const QString &database, const QString &table);

// A text that identifies one customer, written into the Parts names so that
// tests can tell which file's data they see.
void mark(const QString &database, const QString &marker);
QString markOf(const QString &database); // "" when unreadable

// The marker of the database inside an archive ("" when it does not extract).
QString archiveMark(const QString &archive);
// A file's bytes ("" when it cannot be read).
QByteArray bytes(const QString &path);

// Leaves database as a process leaves it when it dies in the middle of a
// large write: the file holds part of an uncommitted transaction (which
// marks it "uncommitted" and adds a table of noise) and a hot journal lies
// beside it. Only a read-write open brings back the committed content.
void crashDuringWrite(const QString &database);

// Fills every program step as a full installation does.
void fillSteps(const QString &database);

} // namespace CustomerFixture
