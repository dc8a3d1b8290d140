#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace lexo {

// A folder of text tables, in the resources (":/…") or on disk: one "<language>.lproj" folder per
// language, each with a "Localizable.json" object of key → text, and "Base.lproj" as the bundle's
// own table. Tables are read once; copies of a bundle share what was read.
class L10nBundle {
public:
    // The domain module's own texts, compiled in.
    static inline const QString domainRoot = QStringLiteral(":/lexo/domain/l10n");

    explicit L10nBundle(QString root);
    ~L10nBundle();
    L10nBundle(const L10nBundle &);
    L10nBundle &operator=(const L10nBundle &);

    [[nodiscard]] const QString &root() const { return m_root; }
    // The text of `key` in the "<folder>.lproj" table: none when that folder or table is missing
    // or has no entry for the key. An empty text is an answer.
    [[nodiscard]] std::optional<QString> text(const QString &folder, const QString &key) const;
    // The bundle's own lookup: its Base table, else the key itself.
    [[nodiscard]] QString ownText(const QString &key) const;

private:
    struct Cache;

    QString m_root;
    std::shared_ptr<Cache> m_cache;
};

} // namespace lexo
