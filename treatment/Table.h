#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "treatment/Case.h"

// A case and its readings as a table of sections, each with a heading row:
// the one source of the copy (tab-separated and HTML), the saved CSV and
// the report.
namespace treatment {

struct TableSection
{
    QStringList heading;
    QList<QStringList> rows;
};
using Table = QList<TableSection>;

// `fullDigits`: the readings with every digit, as in a copy, or as shown.
Table tableOf(const Case &c, const Outcome &outcome, bool fullDigits);

QString asTabs(const Table &table);
QString asHtml(const Table &table);
// RFC 4180: commas, fields with a comma, a quote or a line break quoted.
QString asCsv(const Table &table);

} // namespace treatment
