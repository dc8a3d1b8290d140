/*
 * Reads the CLIPBOARD selection by converting it to one target at a time, and writes it through
 * Qt's clipboard. The reads are coroutines that give an empty list or no value when the conversion
 * brings nothing. The window that receives the converted data also watches the selection's owner,
 * and each owner change advances the count and raises the signal.
 */
#include "LexoPlatform/desktop/X11Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <array>

namespace lexo {

namespace {

// Text targets, best first: Qt's clipboard offers all of them for one "text/plain" entry.
constexpr std::array<QStringView, 5> kClipboardTextTargets { u"UTF8_STRING", u"text/plain;charset=utf-8", u"text/plain",
    u"STRING", u"TEXT" };

// The targets Qt's clipboard derives from the text itself.
bool isClipboardTextTarget(const QString &target)
{
    return target == u"UTF8_STRING" || target == u"text/plain" || target == u"STRING" || target == u"TEXT"
        || target == u"COMPOUND_TEXT";
}

} // namespace

X11Clipboard::X11Clipboard(X11Session &session, QObject *parent)
    : PasteboardAccessing(parent)
    , m_session(session)
    , m_transfer(session)
{
    // The owner is watched on the transfer's window, the same one handleX11Event matches events
    // against.
    m_session.watchSelectionOwner(m_transfer.window(), clipboardAtom());
    m_session.addListener(this);
}

X11Clipboard::~X11Clipboard()
{
    m_session.removeListener(this);
}

bool X11Clipboard::isMetaTarget(const QString &target)
{
    return target == u"TARGETS" || target == u"TIMESTAMP" || target == u"MULTIPLE" || target == u"SAVE_TARGETS";
}

QCoro::Task<QList<QStringList>> X11Clipboard::itemTypes()
{
    const std::optional<X11SelectionData> targets
        = co_await m_transfer.convert(clipboardAtom(), m_session.atom("TARGETS"), readTimeout);
    // An answer of another type is not a list of atoms and must not be read as one.
    if (!targets || targets->type != XCB_ATOM_ATOM)
        co_return QList<QStringList> {};
    QStringList types;
    const auto *atoms = reinterpret_cast<const xcb_atom_t *>(targets->bytes.constData());
    // Whole atoms only: at four bytes each, 14 bytes give three atoms and the last two bytes are
    // ignored.
    for (qsizetype index = 0; index < targets->bytes.size() / qsizetype(sizeof(xcb_atom_t)); ++index) {
        const QString name = m_session.atomName(atoms[index]);
        // Keeps the owner's order and drops nameless atoms, meta targets and repeats.
        if (!name.isEmpty() && !isMetaTarget(name) && !types.contains(name))
            types.append(name);
    }
    // With no usable target the clipboard has no item, rather than one item without types.
    if (types.isEmpty())
        co_return QList<QStringList> {};
    co_return QList<QStringList> { types };
}

QCoro::Task<std::optional<QByteArray>> X11Clipboard::data(int item, QString type)
{
    // The selection counts as a single item, so only index 0 exists.
    if (item != 0)
        co_return std::nullopt;
    const std::optional<X11SelectionData> data
        = co_await m_transfer.convert(clipboardAtom(), m_session.atom(type.toLatin1()), readTimeout);
    if (!data)
        co_return std::nullopt;
    co_return data->bytes;
}

QCoro::Task<std::optional<QString>> X11Clipboard::plainText()
{
    const std::optional<X11SelectionData> data
        = co_await m_transfer.convert(clipboardAtom(), m_session.atom("UTF8_STRING"), readTimeout);
    if (!data)
        co_return std::nullopt;
    co_return data->text();
}

void X11Clipboard::clearContents()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void X11Clipboard::writeItems(const PasteboardSnapshot &items)
{
    if (items.isEmpty())
        return;
    // The selection holds one item: the first.
    const PasteboardItem &item = items.first();
    auto *mime = new QMimeData;
    // The first target present supplies the text: where the item has both UTF8_STRING and STRING,
    // STRING is not read. STRING is decoded as Latin-1, the others as UTF-8.
    for (const QStringView target : kClipboardTextTargets) {
        const auto text = item.constFind(target.toString());
        if (text == item.cend())
            continue;
        mime->setText(target == u"STRING" ? QString::fromLatin1(*text) : QString::fromUtf8(*text));
        break;
    }
    for (auto entry = item.cbegin(); entry != item.cend(); ++entry) {
        // The charset form of text/plain is not among the targets skipped here, so its bytes are
        // also stored under that name.
        if (!isClipboardTextTarget(entry.key()))
            mime->setData(entry.key(), entry.value());
    }
    // Qt's clipboard takes ownership of the object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

bool X11Clipboard::handleX11Event(const xcb_generic_event_t *event)
{
    if (!m_session.selectionOwnerEvent(event, m_transfer.window()))
        return false;
    // Counted before the signal, so a slot that reads changeCount sees the new value.
    ++m_changeCount;
    Q_EMIT changed();
    return true;
}

} // namespace lexo
