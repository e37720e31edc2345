#pragma once

#include "data/KeyList.h"
#include "data/MainDB.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

class QIODevice;

namespace z6 {

// Claims as JSON objects keyed by column name: dates as "MM/DD/YYYY" texts (timestamps
// "MM/DD/YYYY HH:MM:SS"), check-box codes as integers, money and other texts as strings.
namespace ClaimJson {

// Reads one object or an array of objects and stores them as new claims in one transaction.
// A claim without ID_Claim gets a new key; columns not given stay empty. An unknown column, a
// bad date, a wrong value type or a key that already exists is an error and nothing is
// written. Returns the keys in file order.
QStringList import(MainDB& db, const QByteArray& json);
// The same, reading the text from a device: an array is read an element at a time, so that a
// file of any length is stored in little memory (still one transaction, all or nothing).
KeyList import(MainDB& db, QIODevice& in);
// Reads and checks claims as import does, without storing them: every column of Claim in
// each row, ID_Claim as given (empty when not given; a given key is checked and must not
// appear twice in the file).
std::vector<Row> parse(const QByteArray& json);

QJsonObject toJson(const Row& claim);
// The claims with these keys, in the order given; throws for a key that names no claim.
QByteArray exportKeys(MainDB& db, const QStringList& keys);
// Every claim, ordered by key.
QByteArray exportAll(MainDB& db);
// The same, written to a device as the rows are read (the same bytes, in little memory). Every
// key is checked before anything is written; throws z6::Error with the device's reason when
// it does not take the text.
void exportKeys(MainDB& db, const KeyList& keys, QIODevice& out);
void exportAll(MainDB& db, QIODevice& out);

} // namespace ClaimJson
} // namespace z6
