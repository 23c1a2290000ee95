#include "core/SettingKeys.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Every key a view's Setting names (`key: "…"`) is declared with its default: a misspelt key in any QML file
// of the program, not only in the settings pages' rows, fails here instead of reading as nothing.
TEST(SettingKeys, EveryKeyAViewNamesIsDeclared) {
    const QRegularExpression named(QStringLiteral(R"re(\bkey:\s*"([^"]*)")re"));
    int found = 0;
    QDirIterator files(QStringLiteral(VELTO_QML_SOURCES), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = named.globalMatch(text); match.hasNext();) {
            const QString key = match.next().captured(1);
            ++found;
            EXPECT_TRUE(SettingKeys::isDeclared(key)) << path.toStdString() << ": " << key.toStdString();
        }
    }
    // The views were found at all.
    EXPECT_GT(found, 0);
}
