// The session's pure part: the change records of edits taken line by line,
// the progress that follows them, and the reader of a snapshot's lines.

#include "analysis/session.h"

#include "edited_texts.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QString Describe(const std::vector<LineChange> &changes)
{
    QStringList parts;
    for (const LineChange &change : changes)
        parts << QStringLiteral("%1:%2>%3").arg(change.line).arg(int(change.before)).arg(int(change.after));
    return parts.join(u' ');
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows of a test from the slot of the same
// name with _data added. The two must be renamed together, or QFETCH finds no row.
class tst_session : public QObject
{
    Q_OBJECT

private slots:
    void recordsSettleEachLineOnce_data();
    void recordsSettleEachLineOnce();
    void randomEditsRecordWhatChangedAndKeepTheProgress_data();
    void randomEditsRecordWhatChangedAndKeepTheProgress();
    void snapshotLinesAreReadInOrder_data();
    void snapshotLinesAreReadInOrder();
    void aSnapshotSharesItsText();
};

void tst_session::recordsSettleEachLineOnce_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2024u})
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void tst_session::recordsSettleEachLineOnce()
{
    // Statuses set at random, noted as they are set; the settled records
    // are compared with the statuses before and after, line by line.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    for (int round = 0; round < 200; ++round) {
        std::array<std::vector<TranslationStatus>, 2> statuses;
        for (std::vector<TranslationStatus> &side : statuses) {
            // One to twelve lines, each side with a length of its own. A side is not left empty,
            // as the steps below draw a line number under its size.
            side.resize(size_t(1 + random.bounded(12)));
            for (TranslationStatus &status : side)
                status = TranslationStatus(random.bounded(TranslationStatusCount));
        }
        const std::array<std::vector<TranslationStatus>, 2> before = statuses;
        ChangeRecords records;
        // Up to 29 changes fall on at most 24 lines, so a line is often noted more than once.
        // Changes 0>3 and 3>5 must settle into one record 0>5, and 0>3 with 3>0 into none. With no
        // step at all, Settle meets an empty set.
        for (int step = random.bounded(30); step > 0; --step) {
            const Side side = random.bounded(2) ? Side::Source : Side::Destination;
            std::vector<TranslationStatus> &own = statuses[size_t(side)];
            const qsizetype line = random.bounded(int(own.size()));
            const auto status = TranslationStatus(random.bounded(TranslationStatusCount));
            if (own[size_t(line)] == status)
                continue;
            // The old status is noted before the next line overwrites it.
            records.Note(side, line, own[size_t(line)], status);
            own[size_t(line)] = status;
        }
        records.Settle();
        for (Side side : {Side::Source, Side::Destination}) {
            // Built in rising line order and only from the first and last statuses, so the
            // comparison also checks the order of the records and that a line which came back to
            // its old status has none.
            std::vector<LineChange> expected;
            for (size_t line = 0; line < before[size_t(side)].size(); ++line) {
                if (before[size_t(side)][line] != statuses[size_t(side)][line])
                    expected.push_back({qsizetype(line), before[size_t(side)][line], statuses[size_t(side)][line]});
            }
            QCOMPARE(Describe(records.Of(side)), Describe(expected));
        }
        // Settling again, with nothing noted since, leaves no records.
        records.Settle();
        QVERIFY(records.Empty());
    }
}

void tst_session::randomEditsRecordWhatChangedAndKeepTheProgress_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {3u, 11u, 99u})
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void tst_session::randomEditsRecordWhatChangedAndKeepTheProgress()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // So few keywords make duplicates, and lines without a partner on the other side, frequent.
    const QStringList keywords = {"A", "B", "C", ""};
    const QStringList textsOf = {"", "Open", "Open the file", "Offen", "%s files", "Zu"};
    const auto randomLine = [&] {
        if (random.bounded(6) == 0)
            return random.bounded(2) ? QString() : QStringLiteral("no keyword");
        return ";" + keywords[random.bounded(keywords.size())] + ";" + textsOf[random.bounded(textsOf.size())];
    };

    Texts texts;
    TranslationStatuses statuses(texts.Reader());
    statuses.SetChecks(AllChecks);
    ChangeRecords records;
    // The model reports a status change while it handles Replace, and each report becomes a note
    // that is still to be settled.
    statuses.SetObserver([&records](Side side, qsizetype line, TranslationStatus before, TranslationStatus after) {
        records.Note(side, line, before, after);
    });
    SessionProgress progress;
    // The figures are built once, for the texts before any edit; from then on Follow alone keeps
    // them, so an error in one step would be carried into the later ones.
    progress.Build(statuses, texts.Reader(), TextSnapshot{QString(), 1});
    for (int step = 0; step < 1500; ++step) {
        // The statuses before the edit, taken before they hear of it.
        const std::vector<TranslationStatus> before[] = {statuses.Statuses(Side::Source),
                                                         statuses.Statuses(Side::Destination)};
        const auto [side, first, removed, added] = EditAtRandom(random, texts, randomLine);
        QVERIFY(statuses.Replace(side, first, removed, added));
        // Replace has filled the records through the observer. They are settled before Follow
        // reads them, and Follow runs once the model already holds the new lines.
        records.Settle();
        progress.Follow(statuses, texts.Reader(), side, first, removed, added.size(), records);

        // A line replaced in place had the status of the line it replaced,
        // a line added none; the lines after the edit moved with it.
        const qsizetype paired = std::min<qsizetype>(removed, added.size());
        for (Side each : {Side::Source, Side::Destination}) {
            std::vector<LineChange> expected;
            const std::vector<TranslationStatus> &now = statuses.Statuses(each);
            for (qsizetype line = 0; line < qsizetype(now.size()); ++line) {
                qsizetype old = line;
                if (each == side && line >= first + paired)
                    old = line < first + added.size() ? -1 : line - added.size() + removed;
                // A new line counts as coming from None, so one that ends without a status is
                // expected to have no record.
                const TranslationStatus was = old < 0 ? TranslationStatus::None : before[int(each)][size_t(old)];
                if (was != now[size_t(line)])
                    expected.push_back({line, was, now[size_t(line)]});
            }
            const QString told = Describe(records.Of(each));
            QVERIFY2(records.Of(each) == expected,
                     qPrintable(QString("step %1: %2 instead of %3").arg(step).arg(told, Describe(expected))));
        }
        // The same figures counted from nothing, against which the kept ones are held after each
        // step.
        const ProgressFigures anew = ComputeProgress(statuses, texts.Reader());
        const QString kept = ProgressText(progress.Figures());
        QVERIFY2(progress.Figures() == anew,
                 qPrintable(QString("step %1: %2 instead of %3").arg(step).arg(kept, ProgressText(anew))));
    }
}

void tst_session::snapshotLinesAreReadInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("asked");
    const QChar end = QChar::ParagraphSeparator;
    QTest::newRow("one empty line") << QString() << QList<qsizetype>{0, 1};
    QTest::newRow("every line") << QString(";A;x") + end + ";B;y" + end + ";C;z" << QList<qsizetype>{0, 1, 2};
    // The numbers asked for do not fall within a row; the same line may be asked for twice
    // running, and lines may be skipped.
    QTest::newRow("some lines, one twice")
        << QString("a") + end + end + "c" + end + "dd" + end + "e" << QList<qsizetype>{1, 3, 3, 4};
    QTest::newRow("an empty last line") << QString("a") + end + "b" + end << QList<qsizetype>{2};
    QTest::newRow("past the end") << QString("a") + end + "b" << QList<qsizetype>{1, 2, 5};
}

void tst_session::snapshotLinesAreReadInOrder()
{
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, asked);
    // split gives one empty line for an empty text, and value gives an empty string past the last
    // line, so a line that does not exist must read as empty.
    const QStringList split = text.split(QChar::ParagraphSeparator);
    SnapshotLines lines(text);
    for (qsizetype line : asked)
        QCOMPARE(lines.Line(line).toString(), split.value(line));
}

void tst_session::aSnapshotSharesItsText()
{
    const TextSnapshot snapshot{QString::fromLatin1(";A;Open the file"), 3};
    const TextSnapshot handed = snapshot;
    // Copying a snapshot must share the characters and not duplicate them; equal texts alone would
    // not show that.
    QVERIFY(handed.text.isSharedWith(snapshot.text));
    QCOMPARE(handed.revision, quint64(3));
}

QTEST_GUILESS_MAIN(tst_session)
#include "tst_session.moc"
