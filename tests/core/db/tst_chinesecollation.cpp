#include "db/ChineseCollation.h"

#include <QtTest>

class TestChineseCollation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysOrderAsTheCollator();
    void prefixBoundCoversEveryContinuation();
};

// Sort keys compared byte by byte order texts exactly as the collator does: Chinese by pinyin (阿 a, 北
// bei, 中 zhong, the reverse of their character codes), Latin letters without regard to case, digits
// one by one, the empty text first; texts the collator holds equal have equal keys.
void TestChineseCollation::keysOrderAsTheCollator() {
    const QStringList texts{QString(),
                            QStringLiteral("中"),
                            QStringLiteral("北"),
                            QStringLiteral("阿"),
                            QStringLiteral("北京"),
                            QStringLiteral("中国"),
                            QStringLiteral("重庆"),
                            QStringLiteral("长沙"),
                            QStringLiteral("Apple"),
                            QStringLiteral("apple"),
                            QStringLiteral("APPLE2"),
                            QStringLiteral("banana"),
                            QStringLiteral("10号"),
                            QStringLiteral("2号"),
                            QStringLiteral("\\\\生产部\\机加工车间"),
                            QStringLiteral("\\\\生产部"),
                            QStringLiteral("\\\\生产部门"),
                            QStringLiteral("SB2019-0001"),
                            QStringLiteral("sb2019_0001"),
                            QStringLiteral("数控车床 CK6140"),
                            QStringLiteral("數控車床"),
                            QStringLiteral("  空格")};
    const QCollator collator = ChineseCollation::collator();
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            const int expected = collator.compare(a, b);
            const QByteArray ka = ChineseCollation::sortKey(a);
            const QByteArray kb = ChineseCollation::sortKey(b);
            const int got = ka < kb ? -1 : ka == kb ? 0 : 1;
            QVERIFY2((expected < 0   ? -1
                      : expected > 0 ? 1
                                     : 0) == got,
                     qPrintable(a + QStringLiteral(" / ") + b));
        }
    }
    QVERIFY(ChineseCollation::sortKey(QStringLiteral("阿")) <
            ChineseCollation::sortKey(QStringLiteral("北")));
    QVERIFY(ChineseCollation::sortKey(QStringLiteral("北")) <
            ChineseCollation::sortKey(QStringLiteral("中")));
    QCOMPARE(ChineseCollation::sortKey(QStringLiteral("Apple")),
             ChineseCollation::sortKey(QStringLiteral("aPPLE")));
}

// The keys of a tree path, of the same path in other letter case and of every path below it lie from
// the path's key up to its prefix bound; the bound sits below the keys of later texts.
void TestChineseCollation::prefixBoundCoversEveryContinuation() {
    struct Case {
        QString path;
        QStringList within;
        QString after;
    };
    const QList<Case> cases{
        {QStringLiteral("\\\\机床"),
         {QStringLiteral("\\\\机床"), QStringLiteral("\\\\机床\\车床"),
          QStringLiteral("\\\\机床\\车床\\数控车床"), QStringLiteral("\\\\机床\\Zeta"),
          QStringLiteral("\\\\机床\\")},
         QStringLiteral("\\\\机械")},
        {QStringLiteral("\\\\CNC"),
         {QStringLiteral("\\\\cnc"), QStringLiteral("\\\\Cnc\\lathe\\x"), QStringLiteral("\\\\CNC\\阿")},
         QStringLiteral("\\\\CND")},
        {QStringLiteral("\\\\生产部\\机加工车间"),
         {QStringLiteral("\\\\生产部\\机加工车间\\一班"), QStringLiteral("\\\\生产部\\机加工车间\\")},
         QStringLiteral("\\\\生产部\\装配车间")},
        {QStringLiteral("闲置"), {QStringLiteral("闲置")}, QStringLiteral("正常使用")},
    };
    for (const Case& c : cases) {
        const QByteArray low = ChineseCollation::sortKey(c.path);
        const QByteArray high = ChineseCollation::prefixUpperBound(c.path);
        for (const QString& text : c.within) {
            const QByteArray key = ChineseCollation::sortKey(text);
            QVERIFY2(low <= key && key <= high, qPrintable(text));
        }
        QVERIFY2(ChineseCollation::sortKey(c.after) > high, qPrintable(c.after));
    }
}

QTEST_GUILESS_MAIN(TestChineseCollation)
#include "tst_chinesecollation.moc"
