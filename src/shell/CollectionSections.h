#pragma once

#include "Navigation.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Everything known of one section of the collection page, in one row: its button's title, the view that
// draws it, and its Go menu command with its shortcut. The section buttons, the shown view and the Go menu
// all read these rows, so adding a section is one row here plus its view.
struct CollectionSectionRow {
    CollectionTamsk section;
    // The section button's title.
    QString title;
    // The collection view's QML type that draws the section.
    QString view;
    // The Go menu command that shows the section: its id, its title and its shortcut.
    QString commandId;
    QString commandTitle;
    QKeySequence shortcut;
};

class CollectionSections : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Every section in the order it is offered: [{section, title, view}].
    Q_PROPERTY(QVariantList rows READ rowList CONSTANT)

public:
    explicit CollectionSections(QObject* parent = nullptr) : QObject(parent) {}

    // In the order the sections are offered.
    static const QList<CollectionSectionRow>& rows();
    static QVariantList rowList();
};
