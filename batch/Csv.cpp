#include "batch/Csv.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace batch {

namespace {

constexpr std::size_t None = std::string_view::npos;

// A line of nothing but blanks and separators, whichever the separator.
bool isBlank(std::string_view value)
{
    return std::all_of(value.begin(), value.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; });
}

std::size_t find(const char *data, std::size_t from, std::size_t to, char c)
{
    if (from >= to)
        return None;
    const void *hit = std::memchr(data + from, c, to - from);
    return hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - data) : None;
}

// The first LF or CR in [from, to).
std::size_t findLineEnd(const char *data, std::size_t from, std::size_t to)
{
    const std::size_t lf = find(data, from, to, '\n');
    const std::size_t cr = find(data, from, lf == None ? to : lf, '\r');
    return cr != None ? cr : lf;
}

// LF, CRLF and lone CR in [from, to), each counted once.
std::uint32_t countLineEnds(const char *data, std::size_t from, std::size_t to)
{
    std::uint32_t count = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == to || data[i + 1] != '\n')))
            ++count;
    }
    return count;
}

} // namespace

CsvParser::CsvParser(char separator, std::size_t limit)
    : m_separator(separator)
    , m_limit(limit)
{
    std::fill(std::begin(m_class), std::end(m_class), Plain);
    m_class[static_cast<unsigned char>(separator)] = Stop;
    m_class[static_cast<unsigned char>('\n')] = Stop;
    m_class[static_cast<unsigned char>('\r')] = Stop;
    m_class[static_cast<unsigned char>('"')] = Quote;
}

CsvParser::Status CsvParser::parse(std::string_view bytes, std::size_t start, bool atEnd,
                                   RecordList &out, std::size_t &next,
                                   std::uint32_t &lineEnds) const
{
    // Only the bytes that a record of the longest length and its line end
    // can reach are looked at, and whether the input goes on after them, so
    // that what is made of a record never depends on how much of the input
    // happens to have been read after it.
    const std::size_t window = m_limit + 2;
    // With more than the window held, a field that runs past it is over the
    // limit; with no more than the window, more bytes or the end of the
    // input will tell. A quote as the window's last byte closes its field
    // when the input ends there, and leaves it open when more follows.
    bool full = false;
    if (bytes.size() > start && bytes.size() - start > window) {
        bytes = bytes.substr(0, start + window);
        atEnd = false;
        full = true;
    }
    const char *const data = bytes.data();
    const std::size_t size = bytes.size();
    if (start >= size)
        return atEnd ? Status::End : Status::NeedMore;

    const std::size_t fieldsBefore = out.fields.size();
    const std::size_t unescapedBefore = out.unescaped.size();
    auto needMore = [&] {
        out.fields.resize(fieldsBefore);
        out.unescaped.resize(unescapedBefore);
        return Status::NeedMore;
    };

    Record record;
    record.begin = static_cast<std::uint32_t>(start);
    record.firstField = static_cast<std::uint32_t>(fieldsBefore);
    std::uint32_t lines = 0;
    // The record is over the limit in the field that starts at `field`: the
    // fields before it are kept, and the rest of the line, from `resume`,
    // where no line end can be before the limit, is the caller's to skip.
    auto tooLong = [&](std::size_t field, std::size_t resume) {
        record.end = static_cast<std::uint32_t>(field > start ? field - 1 : start);
        record.problem = CsvProblem::TooLong;
        record.verbatim = false;
        record.fieldCount = static_cast<std::uint32_t>(out.fields.size() - fieldsBefore);
        out.records.push_back(record);
        next = resume;
        lineEnds = lines + countLineEnds(data, field, resume);
        return Status::TooLong;
    };
    // A line of nothing but blanks and separators; a quoted field, even an
    // empty one, makes a row of it.
    bool blank = true;
    std::size_t p = start;
    for (;;) {
        FieldSpan field;
        std::size_t valueBegin = p;
        std::size_t valueEnd = p;
        // Where the field's text ends: at a separator, a line end or the end
        // of the input.
        std::size_t after = p;

        // An unquoted field, or the rest of one after a closing quote, runs
        // to the separator or the line end; `quote` tells of a quote in it.
        auto scanPlain = [&](std::size_t from, bool &quote) {
            std::size_t q = from;
            while (q < size) {
                const std::uint8_t kind = m_class[static_cast<unsigned char>(data[q])];
                if (kind == Stop)
                    break;
                quote |= kind == Quote;
                ++q;
            }
            return q;
        };

        if (p < size && data[p] == '"') {
            blank = false;
            field.quoted = true;
            const std::size_t open = p;
            std::size_t closing = None;
            bool doubled = false;
            for (std::size_t q = open + 1;;) {
                const std::size_t at = find(data, q, size, '"');
                if (at == None)
                    break;
                if (at + 1 == size && !atEnd) {
                    // A closing quote or the first of two: more bytes tell,
                    // and beyond the window it closes too late anyway.
                    if (!full)
                        return needMore();
                    break;
                }
                if (at + 1 < size && data[at + 1] == '"') {
                    doubled = true;
                    q = at + 2;
                    continue;
                }
                closing = at;
                break;
            }
            if (closing == None && !atEnd && !full)
                return needMore();

            // A closing quote is well placed before a separator, a line end
            // or the end of the input.
            bool closed = false;
            if (closing != None) {
                const std::size_t a = closing + 1;
                closed = a == size || data[a] == m_separator || data[a] == '\n' || data[a] == '\r';
            }

            if (closed) {
                valueBegin = open + 1;
                valueEnd = closing;
                after = closing + 1;
                if (after - start > m_limit)
                    return tooLong(p, after);
                lines += countLineEnds(data, valueBegin, valueEnd);
                if (doubled) {
                    field.unescaped = true;
                    field.offset = static_cast<std::uint32_t>(out.unescaped.size());
                    for (std::size_t i = valueBegin; i < valueEnd; ++i) {
                        out.unescaped += data[i];
                        if (data[i] == '"')
                            ++i;
                    }
                    field.size = static_cast<std::uint32_t>(out.unescaped.size() - field.offset);
                }
            } else {
                record.verbatim = false;
                const std::size_t lineEnd
                    = findLineEnd(data, open + 1, closing == None ? size : closing);
                if (lineEnd != None) {
                    // Cut at the first line end inside the quotes.
                    valueBegin = open + 1;
                    after = valueEnd = lineEnd;
                    record.problem = CsvProblem::UnclosedQuote;
                } else if (closing == None) {
                    // No line end and no closing quote within the limit.
                    if (!atEnd)
                        return tooLong(p, open + 1);
                    // Open at the end of the input: the rest is the field.
                    valueBegin = open + 1;
                    after = valueEnd = size;
                    record.problem = CsvProblem::UnclosedQuote;
                } else {
                    // Text after the closing quote: the field as written.
                    bool quote = false;
                    const std::size_t stop = scanPlain(closing + 1, quote);
                    if (stop == size && !atEnd) {
                        if (!full)
                            return needMore();
                        return tooLong(p, closing + 1);
                    }
                    valueBegin = open;
                    after = valueEnd = stop;
                    if (record.problem == CsvProblem::None)
                        record.problem = CsvProblem::TextAfterQuote;
                }
                if (after - start > m_limit)
                    return tooLong(p, after);
            }
        } else {
            bool quote = false;
            const std::size_t stop = scanPlain(p, quote);
            if (stop == size && !atEnd) {
                if (!full)
                    return needMore();
                return tooLong(p, p);
            }
            valueBegin = p;
            after = valueEnd = stop;
            if (after - start > m_limit)
                return tooLong(p, p);
            // A bare quote is read as written but cannot be copied as it is:
            // the output quotes the field.
            if (quote)
                record.verbatim = false;
        }

        if (!field.unescaped) {
            field.offset = static_cast<std::uint32_t>(valueBegin);
            field.size = static_cast<std::uint32_t>(valueEnd - valueBegin);
        }
        blank = blank && !field.quoted && isBlank(out.value(bytes, field));
        out.fields.push_back(field);

        if (after < size && data[after] == m_separator) {
            p = after + 1;
            continue;
        }
        // The end of the record: LF, CRLF, CR, or the end of the input.
        record.end = static_cast<std::uint32_t>(after);
        if (after == size) {
            next = size;
        } else if (data[after] == '\n') {
            next = after + 1;
            ++lines;
        } else if (after + 1 < size) {
            next = after + 1 + (data[after + 1] == '\n' ? 1 : 0);
            ++lines;
        } else {
            // A CR last: an LF may follow it.
            if (!atEnd)
                return needMore();
            next = size;
            ++lines;
        }
        break;
    }

    lineEnds = lines;
    if (blank && record.problem == CsvProblem::None) {
        out.fields.resize(fieldsBefore);
        out.unescaped.resize(unescapedBefore);
        return Status::Blank;
    }
    record.fieldCount = static_cast<std::uint32_t>(out.fields.size() - fieldsBefore);
    out.records.push_back(record);
    return Status::Parsed;
}

std::optional<std::size_t> lineEndAfter(std::string_view bytes, std::size_t from, bool atEnd)
{
    const std::size_t at = findLineEnd(bytes.data(), from, bytes.size());
    if (at == None) {
        if (atEnd)
            return bytes.size();
        return std::nullopt;
    }
    if (bytes[at] == '\n')
        return at + 1;
    if (at + 1 < bytes.size())
        return at + 1 + (bytes[at + 1] == '\n' ? 1 : 0);
    if (atEnd)
        return bytes.size();
    return std::nullopt;
}

std::optional<char> detectSeparator(std::string_view text, bool atEnd, std::size_t limit)
{
    char best = ',';
    std::uint32_t most = 0;
    for (const char separator : {',', ';', '\t'}) {
        const CsvParser parser(separator, limit);
        RecordList list;
        std::size_t position = 0;
        std::uint32_t fields = 0;
        for (;;) {
            std::size_t next = 0;
            std::uint32_t lineEnds = 0;
            const auto status = parser.parse(text, position, atEnd, list, next, lineEnds);
            if (status == CsvParser::Status::Blank) {
                position = next;
                continue;
            }
            if (status == CsvParser::Status::NeedMore)
                return std::nullopt;
            if (status != CsvParser::Status::End)
                fields = list.records.back().fieldCount;
            break;
        }
        if (fields > most) {
            most = fields;
            best = separator;
        }
    }
    return best;
}

bool startsWithUtf16Mark(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool startsWithByteOrderMark(std::string_view bytes)
{
    return bytes.starts_with(Utf8Mark) || startsWithUtf16Mark(bytes);
}

std::optional<std::vector<std::string>> splitList(std::string_view text)
{
    const CsvParser parser(',', text.size() + 1);
    RecordList list;
    std::size_t next = 0;
    std::uint32_t lineEnds = 0;
    const auto status = parser.parse(text, 0, true, list, next, lineEnds);
    if (status != CsvParser::Status::Parsed || next != text.size() || lineEnds > 0
        || list.records.front().problem != CsvProblem::None)
        return std::nullopt;
    std::vector<std::string> fields;
    for (const FieldSpan &field : list.fields)
        fields.emplace_back(list.value(text, field));
    return fields;
}

void appendField(std::string &out, std::string_view value, char separator, bool quote)
{
    quote = quote || std::any_of(value.begin(), value.end(), [separator](char c) {
                return c == separator || c == '"' || c == '\r' || c == '\n';
            });
    if (!quote) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace batch
