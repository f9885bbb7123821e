// The work list's lines as findings: each status's kind, severity and field,
// the column of that field, the order of the findings, and the progress.

#include "analysis/findings.h"

#include "analysis/outdated.h"
#include "random_pairs.h"

#include <QTest>

#include <memory>

namespace {

// A finding as the plain way puts it together, each field a string of its own.
struct PlainFinding {
    Side side;
    qsizetype line;
    qsizetype column;
    TranslationStatus status;
    QString kind;
    FindingSeverity severity;
    QString keyword;
    QString message;
};

struct PlainFindings {
    std::vector<PlainFinding> list;
    ProgressFigures progress;
};

// "side line column kind severity keyword | message", lines and columns from 1.
QString ToldOne(Side side, qsizetype line, qsizetype column, QStringView kind, FindingSeverity severity,
                QStringView keyword, QStringView message)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 | %7")
        .arg(side == Side::Source ? "S" : "D")
        .arg(line + 1)
        .arg(column + 1)
        .arg(kind, severity == FindingSeverity::Error ? "error" : "warning", keyword, message);
}

QStringList Told(const Findings &findings)
{
    QStringList told;
    for (const Finding &f : findings.list)
        told << ToldOne(f.side, f.line, f.column, f.KindName(), f.severity, f.keyword, f.message);
    return told;
}

QStringList Told(const PlainFindings &findings)
{
    QStringList told;
    for (const PlainFinding &f : findings.list)
        told << ToldOne(f.side, f.line, f.column, f.kind, f.severity, f.keyword, f.message);
    return told;
}

// The findings the plain way: each line with a status read through a reader
// of the lines and split anew, its reason read so too, the progress
// computed anew from the lines read one by one.
PlainFindings PlainFindingsOf(const QString &source, const QString &destination, const QString *earlierSource)
{
    const QStringList lines[2] = {source.split(u'\r'), destination.split(u'\r')};
    const TranslationStatuses::LineReader read = [&lines](Side side, qsizetype line) {
        return lines[int(side)].at(line);
    };
    TranslationStatuses statuses(read);
    statuses.SetChecks(AllChecks);
    std::unique_ptr<EarlierSource> earlier;
    if (earlierSource) {
        earlier = std::make_unique<EarlierSource>(*earlierSource, QChar(13));
        statuses.SetEarlier(earlier.get());
        earlier->BeginTaking();
    }
    statuses.Recompute(source, destination, QChar(13));
    if (earlier)
        earlier->EndTaking();
    PlainFindings findings;
    for (Side side : {Side::Destination, Side::Source}) {
        for (qsizetype line = 0; line < statuses.LineCount(side); ++line) {
            const StatusFinding *entry = FindingOfStatus(statuses.Status(side, line));
            if (!entry)
                continue;
            const QString text = read(side, line);
            const EntryFields fields = SplitEntry(text);
            const qsizetype keywordStart = fields.keyword.isNull() ? 0 : fields.keyword.data() - text.constData();
            const qsizetype column = entry->field == FindingField::Keyword ? keywordStart : fields.textStart;
            if (!entry->kind.isEmpty()) {
                findings.list.push_back({side, line, column, entry->status, QString(entry->kind), entry->severity,
                                         fields.keyword.toString(), StatusReason(statuses, side, line, read)});
                continue;
            }
            for (const CheckFinding &failed : LineWarnings(statuses, line, read)) {
                findings.list.push_back({side, line, column, entry->status,
                                         CheckName(failed.check).toString().toLower().replace(u' ', u'-'),
                                         entry->severity, fields.keyword.toString(), FindingsText({failed})});
            }
        }
    }
    findings.progress = ComputeProgress(statuses, read);
    return findings;
}

// The same statuses' findings listed from the lines read, not from the fields kept.
Findings ReadFindingsOf(const QString &source, const QString &destination)
{
    const QStringList lines[2] = {source.split(u'\r'), destination.split(u'\r')};
    const TranslationStatuses::LineReader read = [&lines](Side side, qsizetype line) {
        return lines[int(side)].at(line);
    };
    TranslationStatuses statuses(read);
    statuses.SetChecks(AllChecks);
    statuses.Recompute(source, destination, QChar(13));
    return ListFindings(statuses, read, source, QChar(13));
}

} // namespace

class tst_findings : public QObject
{
    Q_OBJECT

private slots:
    void eachMarkedLineIsOneFinding_data();
    void eachMarkedLineIsOneFinding();
    void aWarningIsAFindingForEachFailedCheck();
    void translationsForAnEarlierSourceAreOutdated();
    void everyStatusHasOneKind();
    void progressIsTheWorkListsFigures();
    void theFieldsSplitOnceFindWhatTheLinesReadFind_data();
    void theFieldsSplitOnceFindWhatTheLinesReadFind();
};

void tst_findings::eachMarkedLineIsOneFinding_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("told");

    using L = QStringList;
    QTest::newRow("nothing to report") << ";A;Open\r;B;Close" << ";A;Auf\r;B;Zu" << L{};
    QTest::newRow("the text's column, after a prefix")
        << ";A;Open %s" << "pre;A;Auf" << L{"D 1 7 mismatched error A | Placeholders differ: %s missing"};
    QTest::newRow("a keyword's column, after a prefix")
        << ";A;Open" << "pre;A;Auf\rlong prefix;X;y"
        << L{"D 2 13 unknown warning X | The Source has no line with this keyword"};
    QTest::newRow("a keyword's column on a line without a text")
        << ";A;Open" << ";A;Auf\rpre;X\r;Y;"
        << L{"D 2 5 unknown warning X | The Source has no line with this keyword",
             "D 3 2 unknown warning Y | The Source has no line with this keyword"};
    QTest::newRow("a line with only a keyword: its end")
        << ";A;Open" << ";A" << L{"D 1 3 untranslated warning A | The text is empty"};
    QTest::newRow("an empty text: where it would start")
        << ";A;Open;info" << "xy;A;;info" << L{"D 1 6 untranslated warning A | The text is empty"};
    QTest::newRow("the Destination's lines first, then the Source's, each by line")
        << ";A;Open\r;B;b\r;B;c\r;C;d" << ";X;x\r;A;Open\r;X;z"
        << L{"D 1 2 unknown warning X | The Source has no line with this keyword",
             "D 2 4 untranslated warning A | The text is the Source's text",
             "D 3 2 duplicate error X | The keyword is already on line 1",
             "S 2 2 missing warning B | The Destination has no line with this keyword",
             "S 3 2 duplicate error B | The keyword is already on line 2",
             "S 4 2 missing warning C | The Destination has no line with this keyword"};
    QTest::newRow("lines without a keyword are no finding")
        << "no fields\r\r;;empty keyword" << "text only\r;;x\r" << L{};
    QTest::newRow("without a Source only duplicates")
        << "" << ";A;x\r;A;y" << L{"D 2 2 duplicate error A | The keyword is already on line 1"};
}

void tst_findings::eachMarkedLineIsOneFinding()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QStringList, told);
    QCOMPARE(Told(FindingsOf(source, destination, QChar(13))), told);
}

void tst_findings::aWarningIsAFindingForEachFailedCheck()
{
    // "Open 2 files." fails Accelerator, Numbers and End punctuation; the
    // first text of B fails none; C's translation is inconsistent with D's.
    const Findings findings = FindingsOf(u";A;&Open 1 file\r;B;Close\r;C;Help\r;D;Help",
                                         u";A;Open 2 files.\r;B;Zu\r;C;Hilfe\r;D;Helfer", QChar(13));
    QStringList kinds;
    for (const Finding &f : findings.list) {
        QCOMPARE(f.status, TranslationStatus::Warning);
        QCOMPARE(f.severity, FindingSeverity::Warning);
        QCOMPARE(f.column, 3);
        kinds << QStringLiteral("%1 %2").arg(f.line + 1).arg(f.KindName());
    }
    QCOMPARE(kinds, QStringList({"1 accelerator", "1 end-punctuation", "1 numbers", "3 inconsistent", "4 inconsistent"}));
    // Each says which check it is.
    QVERIFY(findings.list[0].message.startsWith("Accelerator: "));
    QVERIFY(findings.list[1].message.startsWith("End punctuation: "));
    QVERIFY(findings.list[2].message.startsWith("Numbers: "));
    QCOMPARE(findings.list[3].message, QString("Inconsistent: line 4 translates the same Source text otherwise"));
    QCOMPARE(findings.progress.translated, 4);
}

void tst_findings::translationsForAnEarlierSourceAreOutdated()
{
    // B's and C's texts changed; C's translation is the Source's text, which
    // is untranslated before it is outdated; D is new.
    const QString earlier = QStringLiteral(";A;Open\r;B;Close\r;C;Quit");
    const QString source = QStringLiteral(";A;Open\r;B;Close all\r;C;Quit now\r;D;Help");
    const QString destination = QStringLiteral(";A;Auf\rx;B;Zu\r;C;Quit now\r;D;Hilfe");
    QCOMPARE(Told(FindingsOf(source, destination, QChar(13), &earlier)),
             QStringList({QString::fromUtf8("D 2 5 outdated warning B | The Source's text changed from “Close” to "
                                            "“Close all”"),
                          "D 3 4 untranslated warning C | The text is the Source's text"}));
    QCOMPARE(Told(FindingsOf(source, destination, QChar(13))),
             QStringList({"D 3 4 untranslated warning C | The text is the Source's text"}));
}

void tst_findings::everyStatusHasOneKind()
{
    const QStringList statuses = {"duplicate", "unknown", "untranslated", "outdated", "mismatched", "missing"};
    const QStringList checks = {"accelerator", "end-punctuation", "numbers", "spaces", "brackets",
                                "addresses", "repeated-word", "invisible-character", "capital-letter", "inconsistent"};
    QCOMPARE(FindingKindNames(), statuses + checks);
    for (const QString &kind : checks) {
        const FindingKind *entry = FindingOfKind(kind);
        QVERIFY(entry);
        QCOMPARE(entry->status, TranslationStatus::Warning);
        QCOMPARE(entry->severity, FindingSeverity::Warning);
        QCOMPARE(entry->field, FindingField::Text);
        QVERIFY(!entry->summary.isEmpty());
    }
    for (const QString &kind : statuses) {
        const FindingKind *entry = FindingOfKind(kind);
        QVERIFY(entry);
        QCOMPARE(FindingOfStatus(entry->status)->kind, kind);
        const bool error = kind == u"duplicate" || kind == u"mismatched";
        // The text's column, but for the keyword's statuses.
        QCOMPARE(entry->severity == FindingSeverity::Error, error);
        const bool atKeyword = kind == u"duplicate" || kind == u"unknown" || kind == u"missing";
        QCOMPARE(entry->field == FindingField::Keyword, atKeyword);
        QVERIFY(!entry->summary.isEmpty());
    }
    QCOMPARE(FindingOfStatus(TranslationStatus::None), nullptr);
    QCOMPARE(FindingOfKind(u"Duplicate"), nullptr);
}

void tst_findings::progressIsTheWorkListsFigures()
{
    // Three keywords with a Source text (C's is empty): A translated, B the
    // Source's text (2 words left), D missing (3 words).
    const Findings findings =
        FindingsOf(u";A;One\r;B;Two words\r;C;\r;D;Three more words", u";A;Eins\r;B;Two words\r;C;x", QChar(13));
    QCOMPARE(findings.progress.hasSource, true);
    QCOMPARE(findings.progress.lines, 3);
    QCOMPARE(findings.progress.translated, 1);
    QCOMPARE(findings.progress.wordsLeft, 5);
    QCOMPARE(FindingsOf(u"", u";A;x", QChar(13)).progress.hasSource, false);
}

void tst_findings::theFieldsSplitOnceFindWhatTheLinesReadFind_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("earlier");

    const QString none;
    QTest::newRow("every status") << ";A;Open %s\r;B;b\r;B;c\r;C;d\r;E;Help" << ";X;x\rpre;A;Auf\r;X;z\r;E;Help\r;A;y"
                                  << none;
    QTest::newRow("columns after prefixes of every length")
        << ";A;Open;info\r;B;Close" << "x;A;;info\rlong prefix;X;y\r;B\rno fields\r\r;;z" << none;
    QTest::newRow("keywords' columns on the first lines, after prefixes")
        << "pre;A;Open\r;B;x" << "long prefix;X;y\r;B;z\rp;X;w" << none;
    QTest::newRow("warnings and inconsistent translations")
        << ";A;&Open 1 file\r;B;Close\r;C;Help\r;D;Help" << ";A;Open 2 files.\r;B;Zu\r;C;Hilfe\r;D;Helfer" << none;
    QTest::newRow("outdated against an earlier Source")
        << ";A;Open\r;B;Close all\r;C;Quit now\r;D;Help" << ";A;Auf\rx;B;Zu\r;C;Quit now\r;D;Hilfe"
        << ";A;Open\r;B;Close\r;C;Quit";
    QTest::newRow("no Source") << "" << ";A;x\r;A;y" << none;
    QTest::newRow("no Destination") << ";A;x\r;B;y" << "" << none;
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QRandomGenerator random(seed);
        const auto [source, destination] = RandomPair(random, 60);
        QTest::addRow("random pair %u", seed) << source << destination << none;
        // An earlier Source with the same keywords and other texts.
        QTest::addRow("random pair %u and an earlier Source", seed)
            << source << destination << RandomPair(random, 60)[0];
    }
    // Long enough to be split, judged and tallied in parts.
    QRandomGenerator random(99);
    const auto [source, destination] = RandomPair(random, 6000);
    QTest::newRow("a long random pair") << source << destination << RandomPair(random, 3000)[0];
    // Long enough for each text to be split in several parts, lines of
    // every part counted before their fields are written in their places.
    QRandomGenerator many(7);
    const auto [longSource, longDestination] = RandomPair(many, 120000);
    QTest::newRow("a pair split in parts") << longSource << longDestination << none;
}

// Each line split once, its fields kept for the reasons, the columns and the
// tally: the findings of the lines read and split one by one.
void tst_findings::theFieldsSplitOnceFindWhatTheLinesReadFind()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, earlier);

    const QString *earlierSource = earlier.isNull() ? nullptr : &earlier;
    const PlainFindings plain = PlainFindingsOf(source, destination, earlierSource);
    const Findings found = FindingsOf(source, destination, QChar(13), earlierSource);
    const QStringList expected = Told(plain);
    const QStringList told = Told(found);
    for (qsizetype i = 0; i < std::min(told.size(), expected.size()); ++i)
        QCOMPARE(told[i], expected[i]);
    QCOMPARE(told.size(), expected.size());
    for (size_t i = 0; i < found.list.size(); ++i) {
        QCOMPARE(found.list[i].status, plain.list[i].status);
        // The kind's place and the kind's name agree.
        QCOMPARE(FindingKinds()[found.list[i].kind].status, found.list[i].status);
        QCOMPARE(found.list[i].severity, FindingKinds()[found.list[i].kind].severity);
    }
    QCOMPARE(ProgressText(found.progress), ProgressText(plain.progress));
    QVERIFY(found.progress == plain.progress);
    // The findings keep the texts their keywords view when the caller's
    // copies are gone, and a copy keeps them when the findings are gone.
    Findings copy;
    {
        const QString ownSource(source.constData(), source.size());
        const QString ownDestination(destination.constData(), destination.size());
        const Findings gone = FindingsOf(ownSource, ownDestination, QChar(13), earlierSource);
        copy = gone;
    }
    QCOMPARE(Told(copy), expected);
    // With keywords of their own the texts are let go, the findings the same.
    copy.OwnKeywords();
    QVERIFY(copy.texts[0].isNull() && copy.texts[1].isNull());
    QCOMPARE(Told(copy), expected);
    QCOMPARE(Told(FindingsOf(QStringView(source), QStringView(destination), QChar(13), earlierSource)), expected);
    // Listed from the lines read, without an earlier Source.
    if (!earlierSource)
        QCOMPARE(Told(ReadFindingsOf(source, destination)), expected);
}

QTEST_GUILESS_MAIN(tst_findings)
#include "tst_findings.moc"
