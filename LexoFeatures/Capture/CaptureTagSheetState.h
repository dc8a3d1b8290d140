#pragma once

#include "domain/word/LexiconTag.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class CaptureTimeline;

// The tag sheet of the capture cards: whether it is up, and the tags and content type of the turn
// it shows. A card's chip opens it for its turn; the sheet's dismissal closes it.
class CaptureTagSheetState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the capture view")
    Q_PROPERTY(bool shown READ shown NOTIFY sheetChanged)
    // The tags (JSON objects) and the content type ("word", "phrase", "sentence") the sheet shows.
    Q_PROPERTY(QVariantList wordTags READ wordTags NOTIFY sheetChanged)
    Q_PROPERTY(QString contentType READ contentType NOTIFY sheetChanged)

public:
    // The timeline outlives the state.
    explicit CaptureTagSheetState(const CaptureTimeline &timeline, QObject *parent = nullptr);

    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] QVariantList wordTags() const;
    [[nodiscard]] const QString &contentType() const { return m_contentType; }

    // Shows the sheet for the turn `id`; an id not in the timeline does nothing.
    Q_INVOKABLE void openFor(const QString &id);
    Q_INVOKABLE void close();

Q_SIGNALS:
    void sheetChanged();

private:
    const CaptureTimeline &m_timeline;
    bool m_shown = false;
    QList<LexiconTag> m_wordTags;
    QString m_contentType;
};

} // namespace lexo
