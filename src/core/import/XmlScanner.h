#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// A small pull scanner for the large XML parts of a workbook (sheets, shared strings), fed in chunks as
// they come out of the archive. It gives start and end tags by their local names (the prefix dropped),
// the raw values of a start tag's attributes, and text with XML's five entities, character references,
// CDATA sections and line-end normalisation applied. Comments, processing instructions and a document
// type without internal subset are passed over. It checks what it needs to read correctly (tags and
// references complete, elements balanced, text only inside the root element), not every rule of XML.
class XmlScanner {
public:
    enum class Token { StartElement, EndElement, Text, NeedData, End, Error };

    // Adds the next bytes of the document.
    void addData(QByteArrayView data);
    // Tells that no more bytes follow: what is left unfinished is then an error.
    void finish() { m_finished = true; }

    // The next token; NeedData when the bytes added so far end inside one (add more, or finish()).
    // An empty element (<c/>) gives its start and its end.
    Token next();

    // The local name of the element just started or ended.
    QByteArrayView name() const { return m_name; }
    // The raw value of the attribute of the element just started, found by its local name; empty when
    // it has none. Meant for the names, numbers and flags of a sheet, which hold no references.
    QByteArrayView attribute(QByteArrayView localName) const;
    // Appends the text just scanned, in UTF-8, references resolved and line ends normalised.
    // False when it holds a reference XML does not define.
    bool appendText(QByteArray& out) const;

private:
    Token fail() { return m_token = Token::Error; }
    Token needData();
    // Scans the markup at the current '<': its token, or none when it was passed over (a comment, an
    // instruction, a document type).
    std::optional<Token> scanMarkup();
    static QByteArrayView localName(QByteArrayView name);

    QByteArray m_data;
    qsizetype m_position = 0;
    bool m_finished = false;
    int m_depth = 0;
    bool m_hadRoot = false;
    bool m_pendingEnd = false;
    bool m_cdata = false;
    Token m_token = Token::NeedData;
    QByteArrayView m_name;
    QByteArrayView m_attributes;
    QByteArrayView m_text;
};
