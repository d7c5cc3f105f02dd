/*
 * Parses report expression text into a tree of shared, read-only nodes and evaluates that tree
 * against a ReportValues row. A Parser keeps one token of lookahead filled by advance(). It
 * descends by precedence from orExpression down to primary, building a Node for each construct.
 * Aggregate calls are not kept in the tree: they are appended to the expression's aggregate list,
 * and the tree node holds only their index. The constructor runs the parser once and keeps either
 * the root or an error text. references() and dataSets() walk the tree plus every aggregate's
 * argument, and evaluate() recurses over it, with compare() and arithmetic() choosing between
 * number and text handling at run time.
 */
#include "report/ReportExpression.h"

#include "app/DateText.h"

#include <QDate>
#include <QStringList>

#include <cmath>
#include <vector>

// One node of a parsed tree, whose kind decides which fields matter. Constant uses value, Field
// uses dataSet with name, and Aggregate uses aggregate as an index into the owning expression's
// aggregate list. Negate and Not use one child in args, Binary uses two, and Function uses its
// call arguments. Nodes are held through shared pointers to const, so a built tree is only read.
struct ReportExpression::Node {
    enum class Kind { Constant, Field, Variable, Negate, Not, Binary, Function, Aggregate };
    Kind kind = Kind::Constant;
    QVariant value;
    QString name; // field, variable, function or operator
    QString dataSet;
    int aggregate = -1;
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

// A lexed token: text holds the spelling, the content between quotes, or the symbol, and number is
// filled only for Number.
struct Token {
    enum class Type { End, Number, Text, Name, QuotedName, Symbol };
    Type type = Type::End;
    QString text;
    double number = 0;
};

// Recursive-descent parser with the current token in m_token. Each level returns null after
// fail(), and every caller passes that null straight up, so the first error ends parsing.
class Parser {
public:
    Parser(const QString& text, QList<ReportExpression::Aggregate>& aggregates)
        : m_text(text), m_aggregates(aggregates) {
        // Loads the first token so that every parse level can inspect m_token before consuming it.
        advance();
    }

    NodePtr parse() {
        NodePtr root = orExpression();
        // A complete parse must consume every token: in a b the tree stops after a, and the
        // leftover b is reported here.
        if (root && m_token.type != Token::Type::End)
            return fail(QStringLiteral("多余的“%1”").arg(m_token.text));
        return root;
    }
    const QString& errorText() const { return m_error; }

private:
    // Keeps only the first error recorded, and returns null so that a level can write return
    // fail(...) directly.
    NodePtr fail(const QString& text) {
        if (m_error.isEmpty())
            m_error = text;
        return nullptr;
    }

    // Skips white space, then reads one token starting at m_pos; at the end of the text the token
    // stays End.
    void advance() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        m_token = Token();
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text[m_pos];
        // A number starts with a digit, or with a dot followed by a digit. So .5 is a number,
        // while a lone dot stays a symbol for DataSet.Field.
        if (c.isDigit() ||
            (c == QLatin1Char('.') && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            m_token.type = Token::Type::Number;
            m_token.text = m_text.mid(start, m_pos - start);
            bool ok = false;
            m_token.number = m_token.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("“%1”不是数").arg(m_token.text));
            return;
        }
        // Single quotes make a text literal and double quotes a quoted field name. Inside either,
        // the same quote written twice stands for one, so 'it''s' reads as it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            m_token.type = c == QLatin1Char('\'') ? Token::Type::Text : Token::Type::QuotedName;
            ++m_pos;
            while (true) {
                if (m_pos >= m_text.size()) {
                    fail(QStringLiteral("引号没有结束"));
                    // An unclosed quote resets the token to End, so the parse levels stop instead
                    // of using a partial text.
                    m_token = Token();
                    return;
                }
                if (m_text[m_pos] == c) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        m_token.text += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                m_token.text += m_text[m_pos++];
            }
            return;
        }
        // Names start with a letter or underscore and continue with letters, digits or
        // underscores. Keywords such as AND are lexed as names too and are recognised later by
        // isWord.
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
            m_token.type = Token::Type::Name;
            m_token.text = m_text.mid(start, m_pos - start);
            return;
        }
        // Two-character operators are tried first, so <= becomes one token rather than < followed
        // by =. Any other character becomes a one-character symbol.
        static const QStringList twoCharacter{QStringLiteral("<="), QStringLiteral(">="),
                                              QStringLiteral("<>")};
        const QString two = m_text.mid(m_pos, 2);
        m_token.type = Token::Type::Symbol;
        if (twoCharacter.contains(two)) {
            m_token.text = two;
            m_pos += 2;
        } else {
            m_token.text = c;
            ++m_pos;
        }
    }

    bool isSymbol(const char* symbol) const {
        return m_token.type == Token::Type::Symbol && m_token.text == QLatin1String(symbol);
    }
    // Keywords match in any case, so And, AND and and are the same word.
    bool isWord(const char* word) const {
        return m_token.type == Token::Type::Name &&
               m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Consumes the required symbol; otherwise records an error that says whether the text ended or
    // some other token stood there.
    bool expect(const char* symbol) {
        if (!isSymbol(symbol)) {
            fail(m_token.type == Token::Type::End
                     ? QStringLiteral("缺少“%1”").arg(QLatin1String(symbol))
                     : QStringLiteral("应为“%1”而不是“%2”").arg(QLatin1String(symbol), m_token.text));
            return false;
        }
        advance();
        return true;
    }

    static NodePtr binary(const QString& op, NodePtr left, NodePtr right) {
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Binary;
        node->name = op;
        node->args = {std::move(left), std::move(right)};
        return node;
    }

    // Lowest precedence. OR chains are left-associative, so a or b or c builds (a or b) or c.
    NodePtr orExpression() {
        NodePtr left = andExpression();
        while (left && isWord("or")) {
            advance();
            NodePtr right = andExpression();
            if (!right)
                return nullptr;
            left = binary(QStringLiteral("or"), left, right);
        }
        return left;
    }

    // AND binds tighter than OR, so a or b and c parses as a or (b and c).
    NodePtr andExpression() {
        NodePtr left = notExpression();
        while (left && isWord("and")) {
            advance();
            NodePtr right = notExpression();
            if (!right)
                return nullptr;
            left = binary(QStringLiteral("and"), left, right);
        }
        return left;
    }

    // NOT binds more loosely than a comparison: NOT a = b is NOT (a = b).
    NodePtr notExpression() {
        // NOT may repeat, and NOT NOT x nests as Not(Not(x)).
        if (!isWord("not"))
            return comparison();
        advance();
        NodePtr operand = notExpression();
        if (!operand)
            return nullptr;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Not;
        node->args = {operand};
        return node;
    }

    // Only one comparison is taken per level. In a = b = c the second = is left over and parse()
    // reports it, unless parentheses group the operands.
    NodePtr comparison() {
        NodePtr left = additive();
        static const QStringList operators{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                           QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        if (left && m_token.type == Token::Type::Symbol && operators.contains(m_token.text)) {
            const QString op = m_token.text;
            advance();
            NodePtr right = additive();
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }

    // Left-associative, so 1 - 2 - 3 is (1 - 2) - 3, which evaluates to -4.
    NodePtr additive() {
        NodePtr left = multiplicative();
        while (left && (isSymbol("+") || isSymbol("-"))) {
            const QString op = m_token.text;
            advance();
            NodePtr right = multiplicative();
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }

    // Binds tighter than + and -, so 1 + 2 * 3 parses as 1 + (2 * 3).
    NodePtr multiplicative() {
        NodePtr left = unary();
        while (left && (isSymbol("*") || isSymbol("/"))) {
            const QString op = m_token.text;
            advance();
            NodePtr right = unary();
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }

    // Unary minus binds tightest, so -2 * 3 is (-2) * 3. It may repeat: --1 negates twice.
    NodePtr unary() {
        if (isSymbol("-")) {
            advance();
            NodePtr operand = unary();
            if (!operand)
                return nullptr;
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Negate;
            node->args = {operand};
            return node;
        }
        return primary();
    }

    NodePtr primary() {
        // The node starts as a Constant with an empty value; the number and text cases only fill
        // in value.
        auto node = std::make_shared<Node>();
        switch (m_token.type) {
        case Token::Type::Number:
            node->value = m_token.number;
            advance();
            return node;
        case Token::Type::Text:
            node->value = m_token.text;
            advance();
            return node;
        case Token::Type::Symbol:
            if (isSymbol("(")) {
                advance();
                // Parentheses restart at the lowest precedence and return the inner tree itself,
                // adding no node of their own.
                NodePtr inner = orExpression();
                if (!inner || !expect(")"))
                    return nullptr;
                return inner;
            }
            return fail(QStringLiteral("意外的“%1”").arg(m_token.text));
        case Token::Type::QuotedName:
            // A double-quoted name is only accepted after DataSet. , so standing alone it is an
            // error.
            return fail(QStringLiteral("字段“%1”前缺少数据集名").arg(m_token.text));
        case Token::Type::End:
            return fail(QStringLiteral("表达式不完整"));
        case Token::Type::Name:
            break;
        }
        const QString name = m_token.text;
        advance();
        // Name.Field or Name."Field" makes a field reference, with the first name as the dataset;
        // the field part may be bare or double-quoted.
        if (isSymbol(".")) {
            advance();
            if (m_token.type != Token::Type::QuotedName && m_token.type != Token::Type::Name)
                return fail(QStringLiteral("“%1.”后缺少字段名").arg(name));
            node->kind = Node::Kind::Field;
            node->dataSet = name;
            node->name = m_token.text;
            advance();
            return node;
        }
        // Function names are upper-cased before lookup, so sum( and Sum( both reach SUM.
        if (isSymbol("("))
            return call(name.toUpper());
        // Any other bare name becomes a variable; the parser accepts any name here.
        node->kind = Node::Kind::Variable;
        node->name = name;
        return node;
    }

    // Consumes the opening parenthesis and reads comma-separated arguments, none when ) follows at
    // once. It then matches the upper-cased name against the aggregates first and the fixed-arity
    // functions second.
    NodePtr call(const QString& function) {
        advance();
        std::vector<NodePtr> args;
        if (!isSymbol(")")) {
            while (true) {
                NodePtr arg = orExpression();
                if (!arg)
                    return nullptr;
                args.push_back(arg);
                if (!isSymbol(","))
                    break;
                advance();
            }
        }
        if (!expect(")"))
            return nullptr;
        static const QList<QPair<QString, ReportExpression::AggregateFunction>> aggregateNames{
            {QStringLiteral("SUM"), ReportExpression::AggregateFunction::Sum},
            {QStringLiteral("COUNT"), ReportExpression::AggregateFunction::Count},
            {QStringLiteral("AVG"), ReportExpression::AggregateFunction::Avg},
            {QStringLiteral("MIN"), ReportExpression::AggregateFunction::Min},
            {QStringLiteral("MAX"), ReportExpression::AggregateFunction::Max}};
        for (const auto& [name, fn] : aggregateNames) {
            if (name == function)
                return aggregate(function, fn, args);
        }
        static const QList<QPair<QString, int>> functions{{QStringLiteral("IIF"), 3},
                                                          {QStringLiteral("FORMAT"), 2},
                                                          {QStringLiteral("FORMATDATE"), 2},
                                                          {QStringLiteral("TRIM"), 1},
                                                          {QStringLiteral("DATE"), 0}};
        for (const auto& [name, count] : functions) {
            if (name != function)
                continue;
            // Ordinary functions need exactly their listed count, so IIF(a, b) fails because IIF
            // needs 3.
            if (static_cast<int>(args.size()) != count)
                return fail(QStringLiteral("%1 需要 %2 个参数").arg(function).arg(count));
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Function;
            node->name = function;
            node->args = std::move(args);
            return node;
        }
        return fail(QStringLiteral("未知的函数“%1”").arg(function));
    }

    // COUNT takes no value argument and the others exactly one, and one more argument may follow:
    // the band name. For SUM(x, 'Detail'), args.size() is 2 = valueArgs + 1, so 'Detail' becomes
    // the band. For COUNT('Detail') it is 1 = 0 + 1.
    NodePtr aggregate(const QString& function, ReportExpression::AggregateFunction fn,
                      std::vector<NodePtr>& args) {
        const bool count = fn == ReportExpression::AggregateFunction::Count;
        const size_t valueArgs = count ? 0 : 1;
        if (args.size() < valueArgs || args.size() > valueArgs + 1)
            return fail(QStringLiteral("%1 的参数个数不对").arg(function));
        ReportExpression::Aggregate a;
        a.function = fn;
        if (!count)
            a.argument = args[0];
        if (args.size() == valueArgs + 1) {
            const Node& band = *args.back();
            // The band must be a text literal: a number, a field or any computed expression is
            // refused.
            if (band.kind != Node::Kind::Constant || band.value.typeId() != QMetaType::QString)
                return fail(QStringLiteral("%1 的最后一个参数应为数据带的名称").arg(function));
            a.band = band.value.toString();
        }
        // The aggregate's argument lives in m_aggregates, not in this node's args. The node keeps
        // only its index, which evaluate() offsets by the aggregate base.
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Aggregate;
        node->aggregate = static_cast<int>(m_aggregates.size());
        m_aggregates.append(a);
        return node;
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_token;
    QString m_error;
    // The aggregate list of the expression being built; aggregate() appends to it as calls are
    // parsed.
    QList<ReportExpression::Aggregate>& m_aggregates;
};

// Only a string QVariant counts as text, even when its content reads as a number.
bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// Compares numerically when both operands read as numbers, otherwise with QString::compare. So
// '10' > '9' is true as numbers, while 'abc' against 1 is compared as text. The final return
// serves >=, the only operator left.
QVariant compare(const QString& op, const QVariant& a, const QVariant& b) {
    bool aNumber = false;
    bool bNumber = false;
    const double x = ReportExpression::toNumber(a, &aNumber);
    const double y = ReportExpression::toNumber(b, &bNumber);
    int order = 0;
    if (aNumber && bNumber)
        order = x < y ? -1 : (x > y ? 1 : 0);
    else
        order = QString::compare(a.toString(), b.toString());
    if (op == QLatin1String("="))
        return order == 0;
    if (op == QLatin1String("<>"))
        return order != 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String(">"))
        return order > 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    return order >= 0;
}

// + with a text operand joins the plain renderings of both operands. Other cases need numbers,
// with null counting as 0: null + 5 gives 5, while 'abc' - 1 gives null.
QVariant arithmetic(const QString& op, const QVariant& a, const QVariant& b) {
    bool aNumber = false;
    bool bNumber = false;
    const double x = ReportExpression::toNumber(a, &aNumber);
    const double y = ReportExpression::toNumber(b, &bNumber);
    if (op == QLatin1String("+") && (isText(a) || isText(b)))
        return ReportValueFormat::plain(a) + ReportValueFormat::plain(b);
    if ((!aNumber && !a.isNull()) || (!bNumber && !b.isNull()))
        return {};
    if (op == QLatin1String("+"))
        return x + y;
    if (op == QLatin1String("-"))
        return x - y;
    if (op == QLatin1String("*"))
        return x * y;
    // Reached only for /, where a zero divisor yields null instead of an infinite value.
    if (y == 0)
        return {};
    return x / y;
}

} // namespace

// Parses once. On failure the root stays null, so isValid() is false, and any aggregates appended
// before the error are dropped.
ReportExpression::ReportExpression(const QString& text) {
    Parser parser(text, m_aggregates);
    m_root = parser.parse();
    if (!m_root) {
        m_error = QStringLiteral("表达式“%1”有误：%2").arg(text, parser.errorText());
        m_aggregates.clear();
    }
}

// Keeps the first spelling of each dataset and skips later ones that differ only in case;
// variables, having no dataset, are left out.
QStringList ReportExpression::dataSets() const {
    QStringList names;
    for (const Reference& r : references()) {
        if (!r.dataSet.isEmpty() && !names.contains(r.dataSet, Qt::CaseInsensitive))
            names.append(r.dataSet);
    }
    return names;
}

// Walks breadth-first, using pending as a queue read by index so that push_back inside the loop is
// allowed. The root tree comes first, then each aggregate argument, since aggregate nodes do not
// hold their arguments as children. A field read twice is listed twice.
QList<ReportExpression::Reference> ReportExpression::references() const {
    QList<Reference> found;
    std::vector<const Node*> pending;
    if (m_root)
        pending.push_back(m_root.get());
    for (const Aggregate& a : m_aggregates) {
        if (a.argument)
            pending.push_back(a.argument.get());
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        const Node* node = pending[i];
        if (node->kind == Node::Kind::Field)
            found.append({node->dataSet, node->name});
        else if (node->kind == Node::Kind::Variable)
            found.append({QString(), node->name});
        for (const NodePtr& arg : node->args)
            pending.push_back(arg.get());
    }
    return found;
}

QVariant ReportExpression::evaluate(const ReportValues& values) const {
    // An invalid expression evaluates to a null QVariant.
    return m_root ? evaluate(*m_root, values, m_aggregateBase) : QVariant();
}

// Static, so the aggregate base is a parameter; whoever evaluates an aggregate's argument passes
// the owning expression's base.
QVariant ReportExpression::evaluate(const Node& node, const ReportValues& values, int base) {
    const auto arg = [&](size_t i) { return evaluate(*node.args[i], values, base); };
    switch (node.kind) {
    case Node::Kind::Constant:
        return node.value;
    case Node::Kind::Field:
        return values.field(node.dataSet, node.name);
    case Node::Kind::Variable:
        return values.variable(node.name);
    case Node::Kind::Aggregate:
        // Aggregate i of this expression is requested as base + i; with base 4, the second
        // aggregate (index 1) is requested as 5.
        return values.aggregate(base + node.aggregate);
    case Node::Kind::Negate: {
        bool ok = false;
        const double x = toNumber(arg(0), &ok);
        // Negating a value that is not a number yields null.
        return ok ? QVariant(-x) : QVariant();
    }
    case Node::Kind::Not:
        return !isTrue(arg(0));
    case Node::Kind::Binary: {
        // AND and OR use C++ short-circuiting, so the right operand is not evaluated when the left
        // one decides the result.
        if (node.name == QLatin1String("and"))
            return isTrue(arg(0)) && isTrue(arg(1));
        if (node.name == QLatin1String("or"))
            return isTrue(arg(0)) || isTrue(arg(1));
        const QVariant a = arg(0);
        const QVariant b = arg(1);
        // Single-character names + - * / go to arithmetic; every other Binary name is a
        // comparison.
        if (node.name.size() == 1 && QStringLiteral("+-*/").contains(node.name))
            return arithmetic(node.name, a, b);
        return compare(node.name, a, b);
    }
    case Node::Kind::Function:
        if (node.name == QLatin1String("IIF"))
            return isTrue(arg(0)) ? arg(1) : arg(2);
        if (node.name == QLatin1String("FORMAT"))
            return values.formats().text(arg(0), arg(1).toString());
        if (node.name == QLatin1String("FORMATDATE")) {
            const QVariant date = arg(0);
            // An empty date prints as empty text. Otherwise the stored value is converted by
            // DateText and formatted with the pattern from the second argument.
            return DateText::isEmptyDate(date) ? QString()
                                               : DateText::fromStorage(date).toString(arg(1).toString());
        }
        if (node.name == QLatin1String("TRIM"))
            return ReportValueFormat::plain(arg(0)).trimmed();
        // The parser builds only IIF, FORMAT, FORMATDATE, TRIM and DATE as functions, so this is
        // DATE(), which returns the Date variable.
        return values.variable(QStringLiteral("Date"));
    }
    return {};
}

// Bool is tested before toNumber, which would also accept it. Text is tried as a number first, so
// ' 0 ' is false.
bool ReportExpression::isTrue(const QVariant& value) {
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool number = false;
    const double x = toNumber(value, &number);
    if (number)
        return x != 0;
    const QString text = value.toString();
    return !text.isEmpty() && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Only numeric types, bool and strings convert, and a string is trimmed first, so ' 12 ' gives 12
// with ok set. An infinite or NaN result, whether from a number or from text, counts as no number.
// Every failure returns 0.
double ReportExpression::toNumber(const QVariant& value, bool* ok) {
    bool converted = false;
    double x = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        x = value.toDouble();
        converted = true;
        break;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        x = text.toDouble(&converted);
        break;
    }
    default:
        break;
    }
    if (converted && !std::isfinite(x))
        converted = false;
    if (ok)
        *ok = converted;
    return converted ? x : 0;
}
