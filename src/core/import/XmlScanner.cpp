/*
 * Implements XmlScanner as a byte buffer filled in chunks and read from a position. next looks at
 * the byte there: it hands markup to scanMarkup and returns the text up to the next '<' as a Text
 * token, giving NeedData whenever a token runs past the bytes added so far. The name, attribute
 * and text views point into m_data, so they hold only until the next addData, which drops the
 * consumed prefix. m_depth and m_hadRoot follow the nesting. After finish(), an unfinished token
 * becomes Error, and a balanced, fully consumed document becomes End.
 */
#include "import/XmlScanner.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isSpace(text.at(from)))
        ++from;
    while (to > from && isSpace(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from);
}

// Appends the character as UTF-8; false for a number no character has.
bool appendCharacter(QByteArray& out, quint32 c) {
    // Rejects 0, numbers past the Unicode range and the surrogate range.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return true;
}

// Appends what the reference between & and ; stands for; false when XML defines no such reference.
bool appendReference(QByteArray& out, QByteArrayView reference) {
    if (reference == "lt")
        out += '<';
    else if (reference == "gt")
        out += '>';
    else if (reference == "amp")
        out += '&';
    else if (reference == "quot")
        out += '"';
    else if (reference == "apos")
        out += '\'';
    else if (reference.size() > 1 && reference.at(0) == '#') {
        // Only a lowercase x marks hex, so "&#x41;" is read in base 16 and "&#65;" in base 10.
        const bool hex = reference.at(1) == 'x';
        const QByteArrayView digits = reference.sliced(hex ? 2 : 1);
        // At most eight digits, so even eight decimal digits stay below the 32-bit limit.
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        bool ok = false;
        const quint32 c = digits.toUInt(&ok, hex ? 16 : 10);
        return ok && appendCharacter(out, c);
    } else
        return false;
    return true;
}

} // namespace

void XmlScanner::addData(QByteArrayView data) {
    // Drops the bytes already scanned, so the buffer holds only the unread part; this leaves
    // earlier views pointing at moved data.
    if (m_position > 0) {
        m_data.remove(0, m_position);
        m_position = 0;
    }
    m_data.append(data);
}

XmlScanner::Token XmlScanner::needData() {
    if (!m_finished)
        return m_token = Token::NeedData;
    // End only once finish() has been called, a root has been seen, the depth is back to 0 and
    // every byte is consumed.
    return m_token = (m_depth == 0 && m_hadRoot && m_position >= m_data.size()) ? Token::End : Token::Error;
}

QByteArrayView XmlScanner::localName(QByteArrayView name) {
    const qsizetype colon = name.indexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

XmlScanner::Token XmlScanner::next() {
    // Error is sticky: once set, every later call returns it.
    if (m_token == Token::Error)
        return m_token;
    if (m_pendingEnd) {
        m_pendingEnd = false;
        // The end of an empty element comes on the call after its start; this undoes the depth
        // that scanMarkup added.
        --m_depth;
        return m_token = Token::EndElement;
    }
    for (;;) {
        if (m_position >= m_data.size())
            return needData();
        if (m_data.at(m_position) == '<') {
            if (const std::optional<Token> token = scanMarkup())
                return *token;
            // Markup that was passed over returns no token, so the loop moves on to what follows.
            continue; // passed over a comment, instruction or document type
        }
        const qsizetype end = m_data.indexOf('<', m_position);
        // Text with no '<' after it waits for more bytes unless the input is finished, so a text
        // token is never cut at a chunk boundary.
        if (end < 0 && !m_finished)
            return m_token = Token::NeedData;
        const qsizetype stop = end < 0 ? m_data.size() : end;
        m_text = QByteArrayView(m_data).sliced(m_position, stop - m_position);
        m_cdata = false;
        m_position = stop;
        if (m_depth > 0)
            return m_token = Token::Text;
        // Outside the root only blanks, and the byte order mark before it.
        QByteArrayView outside = trimmed(m_text);
        if (!m_hadRoot && outside.startsWith("\xEF\xBB\xBF"))
            outside = trimmed(outside.sliced(3));
        if (!outside.isEmpty())
            return fail();
    }
}

std::optional<XmlScanner::Token> XmlScanner::scanMarkup() {
    const QByteArrayView data(m_data);
    const qsizetype size = data.size();
    // Where `close` first follows `from`, or -1.
    const auto skipTo = [&](QByteArrayView close, qsizetype from) -> qsizetype {
        const qsizetype found = data.sliced(from).indexOf(close);
        return found < 0 ? -1 : from + found;
    };
    const auto incomplete = [&]() { return m_finished ? fail() : (m_token = Token::NeedData); };
    // Two bytes are needed to tell what kind of markup follows the '<'.
    if (m_position + 1 >= size)
        return incomplete();
    const char kind = data.at(m_position + 1);
    if (kind == '/') {
        const qsizetype close = data.indexOf('>', m_position + 2);
        if (close < 0)
            return incomplete();
        // "</x:row >" gives the name "row".
        m_name = localName(trimmed(data.sliced(m_position + 2, close - m_position - 2)));
        m_position = close + 1;
        // An end tag at depth 0, or one with no name, is an error.
        if (m_depth == 0 || m_name.isEmpty())
            return fail();
        --m_depth;
        return m_token = Token::EndElement;
    }
    if (kind == '?' || kind == '!') {
        const QByteArrayView rest = data.sliced(m_position);
        qsizetype end = -1;
        qsizetype closeLength = 1;
        bool cdata = false;
        if (kind == '?') {
            end = skipTo("?>", m_position + 2);
            closeLength = 2;
        } else if (rest.startsWith("<!--")) {
            end = skipTo("-->", m_position + 4);
            closeLength = 3;
        } else if (rest.startsWith("<![CDATA[")) {
            end = skipTo("]]>", m_position + 9);
            closeLength = 3;
            cdata = true;
        } else if (QByteArrayView("<![CDATA[").startsWith(rest) || QByteArrayView("<!--").startsWith(rest)) {
            return incomplete();
        } else {
            // Any other "<!" declaration ends at its first '>'.
            end = data.indexOf('>', m_position + 2);
            // A document type with its own declarations could define entities: not a workbook's.
            if (end >= 0 && data.sliced(m_position, end - m_position).contains('['))
                return fail();
        }
        if (end < 0)
            return incomplete();
        const qsizetype start = m_position;
        m_position = end + closeLength;
        if (cdata) {
            // A CDATA section is allowed only inside the root.
            if (m_depth == 0)
                return fail();
            // The text between the 9-byte opener and "]]>"; m_cdata makes appendText keep '&'
            // literally.
            m_text = data.sliced(start + 9, end - start - 9);
            m_cdata = true;
            return m_token = Token::Text;
        }
        return std::nullopt;
    }
    // A start tag: its end is the first '>' outside quoted attribute values.
    char quote = 0;
    qsizetype close = -1;
    // A '>' inside a quoted attribute value does not end the tag.
    for (qsizetype i = m_position + 1; i < size; ++i) {
        const char c = data.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            close = i;
            break;
        }
    }
    if (close < 0)
        return incomplete();
    QByteArrayView tag = data.sliced(m_position + 1, close - m_position - 1);
    m_position = close + 1;
    // "<c r=\"A1\"/>" gives a start token now and its end on the next call.
    const bool empty = tag.endsWith('/');
    if (empty)
        tag.chop(1);
    qsizetype nameEnd = 0;
    while (nameEnd < tag.size() && !isSpace(tag.at(nameEnd)))
        ++nameEnd;
    m_name = localName(tag.first(nameEnd));
    m_attributes = tag.sliced(nameEnd);
    // A second root element is an error.
    if (m_name.isEmpty() || (m_depth == 0 && m_hadRoot))
        return fail();
    m_hadRoot = true;
    ++m_depth;
    m_pendingEnd = empty;
    return m_token = Token::StartElement;
}

QByteArrayView XmlScanner::attribute(QByteArrayView wanted) const {
    const QByteArrayView a = m_attributes;
    qsizetype i = 0;
    while (i < a.size()) {
        while (i < a.size() && isSpace(a.at(i)))
            ++i;
        const qsizetype start = i;
        // An attribute name runs up to '=' or a blank.
        while (i < a.size() && a.at(i) != '=' && !isSpace(a.at(i)))
            ++i;
        const QByteArrayView name = a.sliced(start, i - start);
        while (i < a.size() && isSpace(a.at(i)))
            ++i;
        // Anything other than name = quoted value stops the search with an empty result.
        if (i >= a.size() || a.at(i) != '=')
            return {};
        ++i;
        while (i < a.size() && isSpace(a.at(i)))
            ++i;
        if (i >= a.size() || (a.at(i) != '"' && a.at(i) != '\''))
            return {};
        const char quote = a.at(i++);
        const qsizetype end = a.sliced(i).indexOf(quote);
        if (end < 0)
            return {};
        const QByteArrayView value = a.sliced(i, end);
        i += end + 1;
        // Compares local names, so r:id matches "id".
        if (localName(name) == wanted)
            return value;
    }
    return {};
}

bool XmlScanner::appendText(QByteArray& out) const {
    const QByteArrayView t = m_text;
    qsizetype i = 0;
    while (i < t.size()) {
        qsizetype special = i;
        // Copies runs up to a CR or, outside CDATA, an '&'.
        while (special < t.size() && t.at(special) != '\r' && (m_cdata || t.at(special) != '&'))
            ++special;
        out.append(t.sliced(i, special - i));
        i = special;
        if (i >= t.size())
            break;
        // CR LF and a lone CR both become LF.
        if (t.at(i) == '\r') {
            out += '\n';
            ++i;
            if (i < t.size() && t.at(i) == '\n')
                ++i;
            continue;
        }
        const qsizetype semicolon = t.sliced(i).indexOf(';');
        // For "&amp;", semicolon is 4, and sliced(i + 1, 3) gives "amp"; an '&' with no ';' after
        // it fails.
        if (semicolon < 0 || !appendReference(out, t.sliced(i + 1, semicolon - 1)))
            return false;
        i += semicolon + 1;
    }
    return true;
}
