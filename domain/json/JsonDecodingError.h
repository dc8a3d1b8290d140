#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

#include <exception>

namespace lexo {

// The one failure of the strict JSON kit: what went wrong and where. The path names the value that
// failed from the top of the decoded document, e.g. "data[3].group.sortOrder" (empty at the top).
// Decoders throw it; the layer that owns the bytes (the API client, a cache) maps it to its LexoError.
class JsonDecodingError : public std::exception {
public:
    enum class Kind {
        keyNotFound, // a required key is absent
        valueNotFound, // a required key holds null
        typeMismatch, // a value of another JSON type, or a number out of range
        dataCorrupted, // malformed JSON text, or a value outside an enum's raw values
    };

    JsonDecodingError(Kind kind, QString message);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const QString &path() const { return m_path; }
    // The message followed by the path, as it appears in logs and in the API client's error text.
    [[nodiscard]] QString description() const;
    [[nodiscard]] const char *what() const noexcept override;

    // Used by enclosing decoders while the error travels outward, so the path is only ever built for
    // a failure.
    void prependKey(QAnyStringView key);
    void prependIndex(qsizetype index);

private:
    void refreshWhat();

    Kind m_kind;
    QString m_message;
    QString m_path;
    QByteArray m_what;
};

} // namespace lexo
