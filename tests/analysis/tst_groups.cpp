// The groups of translated lines that share a Source text, as a whole pair
// computes them and as edits keep them, compared with a plain grouping of the
// texts written here; and the hash that is a text's identity in those groups.

#include "analysis/checks.h"
#include "analysis/statuses.h"
#include "analysis/texthash.h"

#include "edited_texts.h"
#include "random_pairs.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr QChar Separator(13);

// The keyword and the text of a line made by the generators below, whose
// texts hold no field separator: `;KEYWORD;TEXT`, or fewer fields.
std::pair<QString, QString> PlainFields(const QString &line)
{
    const QStringList fields = line.split(u';');
    return {fields.value(1), fields.value(2)};
}

// What the groups tell of one Destination line.
struct LineGroups {
    qsizetype count = 0;
    std::vector<qsizetype> named;  // InconsistentWith, at most InconsistentLinesNamed
    std::vector<qsizetype> all;    // InconsistentWith, every one
    friend bool operator==(const LineGroups &, const LineGroups &) = default;
};

LineGroups GroupsOf(const TranslationStatuses &model, qsizetype line)
{
    return {model.InconsistentCount(line), model.InconsistentWith(line), model.InconsistentWith(line, -1)};
}

// The groups read straight off the texts: the first Destination line of a
// keyword that holds a translation (its status says so) of a Source text that
// is not empty joins the group of that text; its partners, and those of every
// line of its keyword, are the group's lines whose translation is another. A computation anew meets the lines in
// order, so the lines it names first are those of the translations in the
// order in which they first come, each translation's lines in order.
std::vector<LineGroups> ReferenceGroups(const QStringList &source, const QStringList &destination,
                                        const TranslationStatuses &model)
{
    std::map<QString, QString> sourceTexts;  // of each keyword's first Source line
    for (const QString &line : source) {
        const auto [keyword, text] = PlainFields(line);
        if (!keyword.isEmpty() && !sourceTexts.contains(keyword))
            sourceTexts[keyword] = text;
    }
    std::map<QString, qsizetype> firstLines;
    // Each group: its translations in the order they came, each with its lines.
    std::map<QString, std::vector<std::pair<QString, std::vector<qsizetype>>>> groups;
    std::vector<std::pair<QString, QString>> member(size_t(destination.size()));
    std::vector<bool> grouped(size_t(destination.size()), false);
    for (qsizetype line = 0; line < destination.size(); ++line) {
        const auto [keyword, text] = PlainFields(destination[line]);
        if (keyword.isEmpty() || firstLines.contains(keyword))
            continue;
        firstLines[keyword] = line;
        const auto found = sourceTexts.find(keyword);
        if (found == sourceTexts.end() || found->second.isEmpty()
            || !IsTranslated(model.Status(Side::Destination, line)))
            continue;
        auto &translations = groups[found->second];
        auto pair = std::find_if(translations.begin(), translations.end(),
                                 [&text](const auto &each) { return each.first == text; });
        if (pair == translations.end())
            pair = translations.insert(translations.end(), {text, {}});
        pair->second.push_back(line);
        member[size_t(line)] = {found->second, text};
        grouped[size_t(line)] = true;
    }
    std::vector<LineGroups> result(size_t(destination.size()));
    for (qsizetype line = 0; line < destination.size(); ++line) {
        if (!grouped[size_t(line)])
            continue;
        LineGroups &own = result[size_t(line)];
        for (const auto &[text, lines] : groups[member[size_t(line)].first]) {
            if (text == member[size_t(line)].second)
                continue;
            own.count += qsizetype(lines.size());
            own.all.insert(own.all.end(), lines.begin(), lines.end());
            for (qsizetype other : lines) {
                if (qsizetype(own.named.size()) < InconsistentLinesNamed)
                    own.named.push_back(other);
            }
        }
        std::sort(own.named.begin(), own.named.end());
        std::sort(own.all.begin(), own.all.end());
    }
    for (qsizetype line = 0; line < destination.size(); ++line) {
        const QString keyword = PlainFields(destination[line]).first;
        if (!keyword.isEmpty() && firstLines[keyword] != line)
            result[size_t(line)] = result[size_t(firstLines[keyword])];
    }
    return result;
}

// Keywords from a small range, so that both sides repeat some; Source texts
// few, so that groups grow past the lines a reason names; each translated
// alike and otherwise; empty keywords and texts, lines without fields.
QString GroupLine(QRandomGenerator &random, Side side, int keywords)
{
    static const QStringList sourceTexts = {"Open", "Open the file", "Save %s", "", "Name:", "USB",
                                            QString::fromUtf8("Ölfeld"), QString::fromUcs4(U"\U0001D400 x")};
    static const QStringList translations = {
        QString::fromUtf8("Öffnen"), "Aufmachen", "Open", "Open the file", QString::fromUtf8("Datei öffnen"),
        "Speichere %s", "Sichere %s", "Name:", "Nom :", "USB", "", QString::fromUcs4(U"\U0001D400 y")};
    switch (random.bounded(16)) {
    case 0: return QString();
    case 1: return QStringLiteral("no fields");
    case 2: return QStringLiteral(";;") + translations[random.bounded(int(translations.size()))];
    default: break;
    }
    const QStringList &texts = side == Side::Source ? sourceTexts : translations;
    QString line = QStringLiteral(";K%1").arg(random.bounded(keywords));
    if (random.bounded(12) != 0)
        line += u';' + texts[random.bounded(int(texts.size()))];
    return line;
}

QStringList StatusNames(const TranslationStatuses &model, Side side)
{
    QStringList names;
    for (qsizetype line = 0; line < model.LineCount(side); ++line)
        names << QString::number(int(model.Status(side, line)));
    return names;
}

// Everything the two models tell of both sides and of the groups, but the
// lines each names first, which follow the order of the edits.
void CompareModels(const TranslationStatuses &model, const TranslationStatuses &other)
{
    for (Side side : {Side::Source, Side::Destination}) {
        QCOMPARE(StatusNames(model, side), StatusNames(other, side));
        for (int status = 0; status < TranslationStatusCount; ++status)
            QCOMPARE(model.Count(side, TranslationStatus(status)), other.Count(side, TranslationStatus(status)));
        for (qsizetype line = 0; line < model.LineCount(side); ++line) {
            for (Side in : {Side::Source, Side::Destination})
                QCOMPARE(model.FirstWithKeyword(side, line, in), other.FirstWithKeyword(side, line, in));
        }
    }
    for (qsizetype line = 0; line < model.LineCount(Side::Destination); ++line) {
        QCOMPARE(model.InconsistentCount(line), other.InconsistentCount(line));
        QCOMPARE(model.InconsistentWith(line, -1), other.InconsistentWith(line, -1));
    }
}

// The groups of a computation anew from the texts, line by line, compared
// with the reference, and the Warning lines with what their groups and
// checks say.
void CompareWithReference(const TranslationStatuses &model, const Texts &texts)
{
    const std::vector<LineGroups> expected = ReferenceGroups(texts.lines[0], texts.lines[1], model);
    for (qsizetype line = 0; line < model.LineCount(Side::Destination); ++line) {
        const LineGroups found = GroupsOf(model, line);
        if (!(found == expected[size_t(line)]))
            qDebug() << "line" << line << texts.lines[1][line] << found.count << expected[size_t(line)].count;
        QCOMPARE(found.count, expected[size_t(line)].count);
        QCOMPARE(found.named, expected[size_t(line)].named);
        QCOMPARE(found.all, expected[size_t(line)].all);
    }
}

} // namespace

class tst_groups : public QObject
{
    Q_OBJECT

private slots:
    void equalTextsHashAlikeAndOthersApart_data();
    void equalTextsHashAlikeAndOthersApart();
    void randomTextsHashApart();
    void theLowBitsOfSimilarTextsSpread();
    void aWholePairGroupsAsThePlainGroupingDoes_data();
    void aWholePairGroupsAsThePlainGroupingDoes();
    void linesAddedOneByOneGiveTheWholePairsGroups_data();
    void linesAddedOneByOneGiveTheWholePairsGroups();
    void editsKeepTheGroupsOfAComputationAnew_data();
    void editsKeepTheGroupsOfAComputationAnew();
};

void tst_groups::equalTextsHashAlikeAndOthersApart_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    const QChar nul(0);
    QTest::newRow("empty and a nul") << QString() << QString(nul);
    QTest::newRow("a nul more") << QStringLiteral("a") << QStringLiteral("a") + nul;
    QTest::newRow("three nuls more") << QStringLiteral("abcd") << QStringLiteral("abcd") + QString(3, nul);
    QTest::newRow("four nuls more") << QStringLiteral("abcd") << QStringLiteral("abcd") + QString(4, nul);
    QTest::newRow("one unit turned") << QStringLiteral("Open the file") << QStringLiteral("Open the filf");
    QTest::newRow("first unit turned") << QStringLiteral("Open the file") << QStringLiteral("Xpen the file");
    QTest::newRow("units swapped") << QStringLiteral("ab") << QStringLiteral("ba");
    QTest::newRow("words swapped") << QStringLiteral("abcdefgh") << QStringLiteral("efghabcd");
    QTest::newRow("case") << QStringLiteral("Key.1") << QStringLiteral("key.1");
    QTest::newRow("surrogates swapped") << QString::fromUcs4(U"\U0001D400") << QString::fromUtf16(u"\xDC00\xD835");
    QTest::newRow("composed and decomposed") << QString::fromUtf8("\xC3\xA9") << QString::fromUtf8("e\xCC\x81");
    QTest::newRow("space kinds") << QStringLiteral("a b") << QStringLiteral("a") + QChar(0x00A0) + u'b';
    QTest::newRow("high byte of a unit") << QString(QChar(0x0041)) << QString(QChar(0x0141));
    QTest::newRow("long, last unit") << QString(1000, u'x') << QString(999, u'x') + u'y';
    QTest::newRow("long, middle unit") << QString(500, u'x') + u'y' + QString(499, u'x') << QString(1000, u'x');
    QTest::newRow("same") << QStringLiteral("Save %s") << QStringLiteral("Save %s");
    QTest::newRow("same, long") << QString(777, QChar(0x2028)) << QString(777, QChar(0x2028));
    QTest::newRow("both empty") << QString() << QStringLiteral("");
}

void tst_groups::equalTextsHashAlikeAndOthersApart()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    const bool same = one == other;
    QCOMPARE(TextHash(one) == TextHash(other), same);
    QCOMPARE(TextHash(one, 1) == TextHash(other, 1), same);
    // A seed hashes apart.
    if (!one.isEmpty())
        QVERIFY(TextHash(one, 0) != TextHash(one, 1));
    // Only the units count, not where they stand in memory: the text inside
    // a longer one, at every offset.
    for (qsizetype offset = 0; offset < 5; ++offset) {
        const QString around = QString(offset, u'#') + one + QStringLiteral("#####");
        QCOMPARE(TextHash(QStringView(around).sliced(offset, one.size())), TextHash(one));
    }
}

void tst_groups::randomTextsHashApart()
{
    // Texts made of the characters the text logic treats apart, of every
    // length up to a few words: the hash is the same for the same text and,
    // for these, never for two others.
    QRandomGenerator random(20261226);
    std::unordered_map<quint64, QString> byHash;
    for (int i = 0; i < 60000; ++i) {
        const QString text = HardText(random, 1 + i % 12);
        const QString copy = QString(u'.') + text;
        const quint64 hash = TextHash(text, 7);
        QCOMPARE(TextHash(QStringView(copy).sliced(1)), TextHash(text));
        const auto [at, made] = byHash.emplace(hash, text);
        if (!made)
            QCOMPARE(at->second, text);
    }
    QVERIFY(byHash.size() > 20000);
}

void tst_groups::theLowBitsOfSimilarTextsSpread()
{
    // Keywords that differ in a digit or two fill the places of a table of
    // 4096 slots, found by the low bits, about evenly.
    constexpr int Places = 4096;
    constexpr int Keywords = Places * 16;
    std::vector<int> filled(Places, 0);
    for (int i = 0; i < Keywords; ++i)
        ++filled[size_t(TextHash(QStringLiteral("Menu.Item%1").arg(i, 7, 10, QChar(u'0'))) % Places)];
    const auto [least, most] = std::minmax_element(filled.begin(), filled.end());
    QVERIFY2(*least > 0 && *most < 48, qPrintable(QStringLiteral("%1 to %2").arg(*least).arg(*most)));
    // And so do the high bits, which the slots keep.
    std::fill(filled.begin(), filled.end(), 0);
    for (int i = 0; i < Keywords; ++i)
        ++filled[size_t(TextHash(QStringLiteral("K%1").arg(i)) >> 52)];
    const auto [leastHigh, mostHigh] = std::minmax_element(filled.begin(), filled.end());
    QVERIFY2(*leastHigh > 0 && *mostHigh < 48, qPrintable(QStringLiteral("%1 to %2").arg(*leastHigh).arg(*mostHigh)));
}

void tst_groups::aWholePairGroupsAsThePlainGroupingDoes_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("keywords");
    for (quint32 seed = 1; seed <= 6; ++seed) {
        QTest::addRow("few keywords, seed %u", seed) << seed << 400 << 60;
        QTest::addRow("many keywords, seed %u", seed) << seed << 3000 << 4000;
    }
    // Long enough to be judged in parts at once.
    QTest::addRow("long") << quint32(99) << 40000 << 30000;
}

void tst_groups::aWholePairGroupsAsThePlainGroupingDoes()
{
    QFETCH(quint32, seed);
    QFETCH(int, lines);
    QFETCH(int, keywords);
    QRandomGenerator random(seed);
    Texts texts;
    for (Side side : {Side::Source, Side::Destination}) {
        QStringList &own = texts.lines[int(side)];
        own.clear();
        for (int i = 0; i < lines; ++i)
            own << GroupLine(random, side, keywords);
    }
    TranslationStatuses model(texts.Reader());
    model.SetChecks(AllChecks);
    model.Recompute(texts.lines[0].join(Separator), texts.lines[1].join(Separator), Separator);
    CompareWithReference(model, texts);
    // A translated line warns when its checks fail or its group holds
    // another translation.
    for (qsizetype line = 0; line < model.LineCount(Side::Destination); ++line) {
        // (A line without a keyword has no status, and no Source line.)
        const TranslationStatus status = model.Status(Side::Destination, line);
        const qsizetype first = model.FirstWithKeyword(Side::Destination, line, Side::Source);
        if (!IsTranslated(status) || first < 0)
            continue;
        const auto [keyword, own] = PlainFields(texts.lines[1][line]);
        const QString source = PlainFields(texts.lines[0][first]).second;
        const bool warns = FailsTextChecks(source, own, AllChecks) || model.InconsistentCount(line) > 0;
        QCOMPARE(status == TranslationStatus::Warning, warns);
    }
}

void tst_groups::linesAddedOneByOneGiveTheWholePairsGroups_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QString>("kind");
    for (quint32 seed = 1; seed <= 6; ++seed) {
        QTest::addRow("grouped lines, seed %u", seed) << seed << "groups";
        QTest::addRow("hard lines, seed %u", seed) << seed << "hard";
    }
}

void tst_groups::linesAddedOneByOneGiveTheWholePairsGroups()
{
    QFETCH(quint32, seed);
    QFETCH(QString, kind);
    QRandomGenerator random(seed);
    std::array<QStringList, 2> wanted;
    if (kind == u"groups") {
        for (QStringList &side : wanted) {
            for (int i = 0; i < 250; ++i)
                side << GroupLine(random, &side == &wanted[0] ? Side::Source : Side::Destination, 40);
        }
    } else {
        const std::array<QString, 2> pair = RandomPair(random, 250);
        wanted = {pair[0].split(Separator), pair[1].split(Separator)};
    }
    // Both sides grow a line at a time, in turns at random, each line put
    // at the end or somewhere before.
    Texts texts;
    TranslationStatuses model(texts.Reader());
    model.SetChecks(AllChecks);
    std::array<qsizetype, 2> taken{};
    std::array<bool, 2> started{};
    while (taken[0] < wanted[0].size() || taken[1] < wanted[1].size()) {
        const int s = taken[0] == wanted[0].size() ? 1 : taken[1] == wanted[1].size() ? 0 : int(random.bounded(2));
        QStringList &lines = texts.lines[s];
        const QString line = wanted[size_t(s)][taken[size_t(s)]++];
        const Side side = Side(s);
        // The texts change first, as a pane's do: the model reads them.
        if (!started[size_t(s)]) {
            lines[0] = line;
            QVERIFY(model.Replace(side, 0, 1, {line}));
            started[size_t(s)] = true;
            continue;
        }
        const qsizetype at = random.bounded(3) ? lines.size() : random.bounded(int(lines.size()) + 1);
        lines.insert(at, line);
        QVERIFY(model.Replace(side, at, 0, {line}));
    }
    TranslationStatuses whole(texts.Reader());
    whole.SetChecks(AllChecks);
    whole.Recompute(texts.lines[0].join(Separator), texts.lines[1].join(Separator), Separator);
    CompareModels(model, whole);
    if (kind == u"groups")
        CompareWithReference(whole, texts);
}

void tst_groups::editsKeepTheGroupsOfAComputationAnew_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_groups::editsKeepTheGroupsOfAComputationAnew()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    Texts texts;
    for (Side side : {Side::Source, Side::Destination}) {
        texts.lines[int(side)].clear();
        for (int i = 0; i < 120; ++i)
            texts.lines[int(side)] << GroupLine(random, side, 30);
    }
    // One model follows the edits; the other is computed anew from the
    // whole texts after each, its tables made again.
    TranslationStatuses model(texts.Reader());
    TranslationStatuses anew(texts.Reader());
    for (TranslationStatuses *each : {&model, &anew}) {
        each->SetChecks(AllChecks);
        each->Recompute(texts.lines[0].join(Separator), texts.lines[1].join(Separator), Separator);
    }
    CompareModels(model, anew);
    for (int step = 0; step < 300; ++step) {
        const LineEdit edit = EditAtRandom(random, texts, [&random]() {
            return GroupLine(random, random.bounded(2) ? Side::Source : Side::Destination, 30);
        });
        QVERIFY(model.Replace(edit.side, edit.first, edit.removed, edit.added));
        anew.Recompute(texts.lines[0].join(Separator), texts.lines[1].join(Separator), Separator);
        CompareModels(model, anew);
        if (QTest::currentTestFailed())
            return;
        if (step % 10 == 0)
            CompareWithReference(anew, texts);
    }
}

QTEST_GUILESS_MAIN(tst_groups)
#include "tst_groups.moc"
