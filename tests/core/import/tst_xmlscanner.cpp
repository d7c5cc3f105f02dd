/*
 * Tests XmlScanner, a pull scanner that is fed bytes in pieces. next() returns a token or
 * NeedData. The caller answers NeedData with addData, or with finish() once the input is
 * exhausted, and text is fetched with appendText, which can fail. tokensOf drives this loop and
 * flattens the tokens into strings. One document must give the same strings for every piece size,
 * and each malformed document must end in an error.
 */
#include "import/XmlScanner.h"

#include <QtTest>

// The scanner of a workbook's large XML parts, fed in pieces of every size: the same tokens whatever
// the pieces, and the documents it cannot read correctly refused.
class TestXmlScanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameTokensWhateverThePieces();
    void documentsItCannotReadAreRefused_data();
    void documentsItCannotReadAreRefused();
};

namespace {

// The tokens of the document fed `piece` bytes at a time, one a line: "<name a=…>" with the asked
// attributes, "</name>", "'text'"; the last line is "end" or "error".
QStringList tokensOf(const QByteArray& document, qsizetype piece) {
    // A fresh scanner per call, so no state carries over between piece sizes.
    XmlScanner xml;
    QStringList out;
    qsizetype fed = 0;
    for (;;) {
        switch (xml.next()) {
        case XmlScanner::Token::StartElement: {
            QString line = QStringLiteral("<") + QString::fromUtf8(xml.name());
            // Only these three attributes are asked for, and an empty value counts as absent, so
            // spans, s on the first cell and note never show.
            for (const char* name : {"r", "t", "s"}) {
                if (const QByteArrayView value = xml.attribute(name); !value.isEmpty())
                    line += QStringLiteral(" %1=%2").arg(QLatin1String(name), QString::fromUtf8(value));
            }
            out << line + QLatin1Char('>');
            break;
        }
        case XmlScanner::Token::EndElement:
            out << QStringLiteral("</%1>").arg(QString::fromUtf8(xml.name()));
            break;
        case XmlScanner::Token::Text: {
            QByteArray text;
            // A text that cannot be decoded ends the list with "error", as a scanner error would.
            if (!xml.appendText(text))
                return out << QStringLiteral("error");
            // Pieces may split a text; joined, they read the same.
            if (!out.isEmpty() && out.last().startsWith(QLatin1Char('\'')))
                out.last() = out.last().chopped(1) + QString::fromUtf8(text) + QLatin1Char('\'');
            else
                out << QLatin1Char('\'') + QString::fromUtf8(text) + QLatin1Char('\'');
            break;
        }
        case XmlScanner::Token::NeedData:
            // Once every byte is fed, finish() lets the scanner end or fail instead of asking
            // again. `fed` can overshoot the size after the last short piece, so the test is >=.
            if (fed >= document.size()) {
                xml.finish();
            } else {
                xml.addData(QByteArrayView(document).sliced(fed, std::min(piece, document.size() - fed)));
                fed += piece;
            }
            break;
        case XmlScanner::Token::End:
            return out << QStringLiteral("end");
        case XmlScanner::Token::Error:
            return out << QStringLiteral("error");
        }
    }
}

} // namespace

void TestXmlScanner::sameTokensWhateverThePieces() {
    // The document mixes a BOM, a declaration, a DOCTYPE, comments containing tags, prefixed
    // names, single-quoted attributes, ">" inside a value, entities, decimal and hex character
    // references, CDATA, CR and CRLF line ends, and a processing instruction.
    const QByteArray document =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE worksheet>\n<!-- written by hand <c> -->\n"
        "<x:worksheet xmlns:x=\"urn:s\"><x:sheetData>\r\n"
        "<x:row r=\"1\" spans='1:3'><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c>"
        "<c r='B1' s=\"2\" note=\"a > b\"/>"
        "<c r=\"C1\" t=\"inlineStr\"><is><r><t>R&amp;D &lt;1&gt; &quot;x&quot; &apos;y&apos;</t></r>"
        "<r><t xml:space=\"preserve\"> 设备&#20013;&#x6587;&#x1F600;</t></r></is></c></x:row>\r\n"
        "<row r=\"2\"><c><v><![CDATA[a<b&c]]></v></c><c><v>line\r\nnext\rlast</v></c></row>"
        "<?instruction inside?></x:sheetData></x:worksheet>\n<!-- after -->\n";
    // The expected tokens show prefixes dropped from names, the markup outside the root producing
    // no tokens, and CRLF and lone CR both read as "\n".
    const QStringList expected = {
        QStringLiteral("<worksheet>"),
        QStringLiteral("<sheetData>"),
        QStringLiteral("'\n'"),
        QStringLiteral("<row r=1>"),
        QStringLiteral("<c r=A1 t=s>"),
        QStringLiteral("<v>"),
        QStringLiteral("'0'"),
        QStringLiteral("</v>"),
        QStringLiteral("</c>"),
        QStringLiteral("<c r=B1 s=2>"),
        QStringLiteral("</c>"),
        QStringLiteral("<c r=C1 t=inlineStr>"),
        QStringLiteral("<is>"),
        QStringLiteral("<r>"),
        QStringLiteral("<t>"),
        QStringLiteral("'R&D <1> \"x\" 'y''"),
        QStringLiteral("</t>"),
        QStringLiteral("</r>"),
        QStringLiteral("<r>"),
        QStringLiteral("<t>"),
        QStringLiteral("' 设备中文") + QString::fromUcs4(U"\U0001F600") + QLatin1Char('\''),
        QStringLiteral("</t>"),
        QStringLiteral("</r>"),
        QStringLiteral("</is>"),
        QStringLiteral("</c>"),
        QStringLiteral("</row>"),
        QStringLiteral("'\n'"),
        QStringLiteral("<row r=2>"),
        QStringLiteral("<c>"),
        QStringLiteral("<v>"),
        QStringLiteral("'a<b&c'"),
        QStringLiteral("</v>"),
        QStringLiteral("</c>"),
        QStringLiteral("<c>"),
        QStringLiteral("<v>"),
        QStringLiteral("'line\nnext\nlast'"),
        QStringLiteral("</v>"),
        QStringLiteral("</c>"),
        QStringLiteral("</row>"),
        QStringLiteral("</sheetData>"),
        QStringLiteral("</worksheet>"),
        QStringLiteral("end"),
    };
    // Every size from 1 byte up to the whole document, so some split falls inside each tag,
    // reference, CDATA section and multi-byte character.
    for (qsizetype piece = 1; piece <= document.size(); ++piece)
        QCOMPARE(tokensOf(document, piece), expected);
}

void TestXmlScanner::documentsItCannotReadAreRefused_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("cut inside a tag") << QByteArray("<a><b r=\"1\"");
    QTest::newRow("element left open") << QByteArray("<a><b></b>");
    QTest::newRow("end without start") << QByteArray("<a></a></b>");
    QTest::newRow("entity XML does not define") << QByteArray("<a>&nbsp;</a>");
    QTest::newRow("reference without end") << QByteArray("<a>&amp</a>");
    QTest::newRow("character zero") << QByteArray("<a>&#0;</a>");
    QTest::newRow("text before the root") << QByteArray("text<a/>");
    QTest::newRow("second root") << QByteArray("<a/><b/>");
    QTest::newRow("declared entities") << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>");
    // An empty input must be an error, not an empty document.
    QTest::newRow("nothing") << QByteArray();
}

void TestXmlScanner::documentsItCannotReadAreRefused() {
    QFETCH(QByteArray, document);
    // Sizes 1, 3 and whole. The max keeps the piece at least 1 for the empty document, since a
    // piece of 0 would never advance `fed` and the loop would not end.
    for (const qsizetype piece : {qsizetype(1), qsizetype(3), std::max<qsizetype>(document.size(), 1)})
        QCOMPARE(tokensOf(document, piece).constLast(), QStringLiteral("error"));
}

QTEST_GUILESS_MAIN(TestXmlScanner)
#include "tst_xmlscanner.moc"
