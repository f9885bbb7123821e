#pragma once

// The files a test writes and reads back, in a temporary folder of its own
// below the test's HOME (which tests/run_isolated.sh empties before each run).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// Removed with everything in it when it goes.
class TestFolder
{
public:
    TestFolder() : m_dir(QDir::home().filePath(QStringLiteral("files-XXXXXX"))) {}

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // The file `name` holding `bytes`: its path, empty when it could not be written.
    QString Write(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// WriteFile inside a test function: a failure fails the test, with its reason.
inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path + QStringLiteral(": ") + file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Empty when the file cannot be read.
inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString TestFolder::Write(const QString &name, const QByteArray &bytes) const
{
    const QString path = filePath(name);
    return WriteFile(path, bytes) ? path : QString();
}
