#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/Batch.h"
#include "batch/Csv.h"
#include "batch/Encoding.h"
#include "batch/Options.h"

class QIODevice;

namespace batch {

// The header line: the names of the columns.
struct Header
{
    std::vector<std::string> names;
    // As written, without its line end; `verbatim` as for a record.
    std::string bytes;
    bool verbatim = true;
    std::uint64_t line = 0;
};

// Reads CSV from a device in batches of records, holding no more than a
// batch and one record at a time. It only buffers and sees to the encoding:
// the syntax is the CSV module's. UTF-8 is read as it is, and text that is
// not UTF-8 stops the run where it is met; Windows-1252 is converted to
// UTF-8 as it is read.
class CsvReader
{
public:
    CsvReader(QIODevice &input, const Options &options);

    // Reads a UTF-8 byte-order mark if there is one, skips the title lines,
    // picks the separator and reads the header. False when the input has no
    // header or cannot be read; error() tells why.
    bool readHeader();

    const Header &header() const { return m_header; }
    char separator() const { return m_parser ? m_parser->separator() : ','; }
    // Whether the output begins with a UTF-8 byte-order mark: the input had
    // one, or is converted.
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    // The encoding the input is converted from, "Windows-1252" or "UTF-16";
    // empty when it is read as UTF-8.
    std::string_view convertedFrom() const { return m_convertedFrom; }
    // The header's line end, "\r\n", "\n" or "\r", for the output to use.
    const std::string &lineEnd() const { return m_lineEnd; }

    // Fills `batch` with the next records: at least one, and about
    // batchBytes of them. False at the end of the input, or when it cannot
    // be read (error() is then not empty). At a record that is not UTF-8 the
    // batch ends above it, and the next call returns false with the error.
    bool next(Batch &batch);

    // Bytes: a message may quote the input.
    const std::string &error() const { return m_error; }

private:
    // The steps of readHeader(), in order.
    bool readByteOrderMark();
    bool skipTitleLines();
    bool pickSeparator();
    bool readHeaderRecord();
    bool takeHeader(const RecordList &list, std::size_t next, std::uint32_t lineEnds);
    std::string endsBeforeHeader() const;

    bool readMore(std::string &bytes, std::size_t atLeast);
    bool skipRestOfLine(std::string &bytes, std::size_t from);
    bool refuseHeaderBytes();
    bool refuseHeaderEncoding();
    bool endAtText(Batch &batch);
    std::string notUtf8(std::uint64_t line, std::string_view field) const;

    QIODevice &m_input;
    const Options &m_options;
    std::optional<CsvParser> m_parser;
    std::string m_pending;
    // Windows-1252 or UTF-16 is converted from here on.
    bool m_convert = false;
    std::string_view m_convertedFrom;
    std::optional<Utf16ToUtf8> m_utf16;
    std::string m_raw;
    Header m_header;
    std::string m_lineEnd = "\n";
    bool m_byteOrderMark = false;
    bool m_atEnd = false;
    bool m_finished = false;
    std::uint64_t m_line = 1;
    std::int64_t m_bytesRead = 0;
    std::string m_error;
};

} // namespace batch
