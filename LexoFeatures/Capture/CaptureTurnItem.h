/*
 * Wraps a timeline record in a value type that QML can read by property. Plain fields are returned
 * inline, while optional and nested ones pass through QVariant so that absence can be expressed.
 * The wrapper holds its own record and offers no setters, so showing a changed turn takes a new
 * value.
 */
#pragma once

#include "LexoFeatures/Capture/CaptureTimelineItem.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// One finished turn as its timeline delegate reads it from a row: the record's texts, its nested
// values (senses, stress, tokens, pronunciation) as plain objects and lists; absent is undefined.
class CaptureTurnItem {
    // A gadget has no signals, so a binding can't be told that one property changed; that fits the
    // CONSTANT properties, which change only when the whole value is replaced.
    Q_GADGET
    QML_VALUE_TYPE(captureTurn)
    Q_PROPERTY(QString turnId READ turnId CONSTANT)
    Q_PROPERTY(QString word READ word CONSTANT)
    Q_PROPERTY(QString translation READ translation CONSTANT)
    Q_PROPERTY(QVariant primaryTranslation READ primaryTranslation CONSTANT)
    Q_PROPERTY(QVariant pronunciation READ pronunciation CONSTANT)
    Q_PROPERTY(QVariant partOfSpeech READ partOfSpeech CONSTANT)
    Q_PROPERTY(QVariant scenario READ scenario CONSTANT)
    Q_PROPERTY(bool isSaved READ isSaved CONSTANT)
    Q_PROPERTY(QVariant savedGroupName READ savedGroupName CONSTANT)
    Q_PROPERTY(QVariant savedGroupID READ savedGroupID CONSTANT)
    Q_PROPERTY(QVariant savedUnitID READ savedUnitID CONSTANT)
    Q_PROPERTY(double createdAtMs READ createdAtMs CONSTANT)
    Q_PROPERTY(QVariant frequencyLabel READ frequencyLabel CONSTANT)
    Q_PROPERTY(QString contentType READ contentType CONSTANT)
    Q_PROPERTY(bool isSentence READ isSentence CONSTANT)
    Q_PROPERTY(QVariant glossMeanings READ glossMeanings CONSTANT)
    Q_PROPERTY(QVariant stressSpecs READ stressSpecs CONSTANT)
    Q_PROPERTY(QVariant sentenceTokens READ sentenceTokens CONSTANT)
    Q_PROPERTY(QVariant alreadyInLibraryGroupName READ alreadyInLibraryGroupName CONSTANT)

public:
    // Qt's meta-type system needs this to create an empty value, which then holds a default
    // record.
    CaptureTurnItem() = default;
    explicit CaptureTurnItem(CaptureTimelineItem item);

    // For C++ callers only, as it is no property. The reference is valid only while this value
    // lives, so copy the record to keep it longer.
    [[nodiscard]] const CaptureTimelineItem &item() const { return m_item; }
    [[nodiscard]] QString turnId() const { return m_item.id; }
    [[nodiscard]] QString word() const { return m_item.word; }
    [[nodiscard]] QString translation() const { return m_item.translation; }
    [[nodiscard]] QVariant primaryTranslation() const;
    [[nodiscard]] QVariant pronunciation() const;
    [[nodiscard]] QVariant partOfSpeech() const;
    [[nodiscard]] QVariant scenario() const;
    [[nodiscard]] bool isSaved() const { return m_item.isSaved(); }
    [[nodiscard]] QVariant savedGroupName() const;
    [[nodiscard]] QVariant savedGroupID() const;
    [[nodiscard]] QVariant savedUnitID() const;
    // JavaScript numbers are doubles, which hold whole numbers exactly up to 2^53, so a
    // millisecond count such as 1700000000000 loses nothing.
    [[nodiscard]] double createdAtMs() const { return double(m_item.createdAtMs); }
    [[nodiscard]] QVariant frequencyLabel() const;
    [[nodiscard]] QString contentType() const;
    // Compares the same enum value that contentType() turns into text, so the two agree.
    [[nodiscard]] bool isSentence() const { return m_item.glossContentType() == LexoGlossContentType::sentence; }
    [[nodiscard]] QVariant glossMeanings() const;
    [[nodiscard]] QVariant stressSpecs() const;
    [[nodiscard]] QVariant sentenceTokens() const;
    [[nodiscard]] QVariant alreadyInLibraryGroupName() const;

    // Equality is that of the held record, so two wrappers built from equal records compare equal.
    friend bool operator==(const CaptureTurnItem &, const CaptureTurnItem &) = default;

private:
    CaptureTimelineItem m_item;
};

} // namespace lexo
