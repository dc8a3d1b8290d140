#pragma once

#include "domain/capture/CaptureTurnWire.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace lexo {

// The saves into library groups that this device began and whose outcome the server's timeline does
// not show yet. A save uploads the word into the group, then marks the turn saved on the server: a
// process that ends between the two (killed, or the mark's request lost) leaves the word in the
// library and the turn unsaved. So each save is kept, in the local cache too (the turn's row with its
// group and no unit id, which no settled save has), until a restore finds the turn saved on the
// server; one that finds it unsaved once the save no longer runs lets the group's words decide.
class CaptureUnconfirmedSaves {
public:
    struct Save {
        QString groupID;
        QString groupName;
        // The upload is on its way from this process: nothing is decided about it meanwhile.
        bool running = false;
    };
    // What a restore does with the server's turns.
    struct Merge {
        // The turns to cache: the server's, with the group of each save still unconfirmed.
        QList<CaptureTurnWire> cacheRows;
        // The saves whose turn the server shows unsaved and that no longer run, by turn id: the
        // library's group decides them.
        QMap<QString, Save> toSettle;
    };

    [[nodiscard]] std::optional<Save> save(const QString &id) const;
    [[nodiscard]] bool isEmpty() const { return m_saves.isEmpty(); }

    // A save from this process began.
    void begin(const QString &id, const QString &groupID, const QString &groupName);
    // Its upload is over, whatever came of it: the next restore confirms or settles it.
    void end(const QString &id);
    // The cached turns: a row with a saved group and no unit id is a save an earlier run began.
    void seed(const QList<CaptureTurnWire> &cached);
    void remove(const QString &id) { m_saves.remove(id); }
    void clear() { m_saves.clear(); }

    // `turn` as the cache keeps it while its save is unconfirmed: saved in the group, no unit id.
    [[nodiscard]] static CaptureTurnWire marked(CaptureTurnWire turn, const Save &save);

    // The server's turns `fetched`: a save whose turn is saved there is confirmed and dropped, as is one
    // whose turn is no longer there.
    [[nodiscard]] Merge merge(const QList<CaptureTurnWire> &fetched);

private:
    QMap<QString, Save> m_saves;
};

} // namespace lexo
