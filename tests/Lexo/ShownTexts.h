/*
 * Gathers the texts reachable from Qt objects through the meta-object system, so that a test can
 * search them for a marker. Objects go through walkObject, which hands their property values and
 * model cells to walkValue; that records a text, or goes down again into whatever the value holds.
 * The set of visited objects and the list of texts build up over successive add calls. The result
 * is a snapshot taken during the walk, so seeing later changes takes a new collector.
 */
#pragma once

#include <QAbstractItemModel>
#include <QAssociativeIterable>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QSequentialIterable>
#include <QSet>
#include <QString>
#include <QVariant>

namespace lexo::test {

// Every text that objects hold for their screens: their properties, followed into the objects, lists,
// maps, value types and item models (each row's roles) they hold, each object once. A text comes
// with the path that led to it ("agent.viewModel.messages[0].text").
class ShownTexts {
public:
    struct Text {
        QString path;
        QString text;
    };

    void add(const QString &path, const QObject *object) { walkObject(path, object, 0); }
    [[nodiscard]] const QList<Text> &texts() const { return m_texts; }
    // The texts holding `marker`, as "path: text".
    [[nodiscard]] QStringList holding(const QString &marker) const
    {
        QStringList found;
        for (const Text &text : m_texts) {
            // The match is a case-sensitive substring test, and a text holding the marker twice is
            // listed once.
            if (text.text.contains(marker))
                found.append(text.path + u": " + text.text);
        }
        return found;
    }

private:
    // Property values of an added object are at depth 1, elements of a list among them at depth 2.
    // Whatever lies deeper than 12 is left out silently. Value types are not in m_seen, so this
    // limit is what bounds their nesting.
    static constexpr int maxDepth = 12;

    void walkObject(const QString &path, const QObject *object, int depth)
    {
        if (!object || depth > maxDepth || m_seen.contains(object))
            return;
        // Marked before going down, so a child pointing back here ends the recursion.
        m_seen.insert(object);
        // Rows are not properties, so they are read role by role, from column 0 of the top level
        // only. The model's own properties follow below.
        if (const auto *model = qobject_cast<const QAbstractItemModel *>(object)) {
            const QHash<int, QByteArray> roles = model->roleNames();
            for (int row = 0; row < model->rowCount(); ++row) {
                for (auto role = roles.cbegin(); role != roles.cend(); ++role) {
                    walkValue(QStringLiteral("%1[%2].%3").arg(path).arg(row).arg(QString::fromLatin1(role.value())),
                        model->data(model->index(row, 0), role.key()), depth + 1);
                }
            }
        }
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Following a parent would climb out of the object and file its siblings under this
            // path.
            if (qstrcmp(property.name(), "parent") == 0)
                continue;
            walkValue(path + u'.' + QString::fromLatin1(property.name()), property.read(object), depth + 1);
        }
    }

    void walkValue(const QString &path, const QVariant &value, int depth)
    {
        if (!value.isValid() || depth > maxDepth)
            return;
        const QMetaType type = value.metaType();
        if (type.flags() & QMetaType::PointerToQObject) {
            walkObject(path, value.value<QObject *>(), depth);
            return;
        }
        switch (type.id()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QUrl:
            m_texts.append({ path, value.toString() });
            return;
        case QMetaType::QJsonValue:
        case QMetaType::QJsonObject:
        case QMetaType::QJsonArray: {
            const QJsonValue json = value.toJsonValue();
            // An object or array becomes one text under one path, keys included, with quotes
            // inside strings escaped. A plain value is recorded as its string, 5 as "5".
            const QByteArray text = json.isObject() ? QJsonDocument(json.toObject()).toJson()
                : json.isArray()                    ? QJsonDocument(json.toArray()).toJson()
                                                    : json.toVariant().toString().toUtf8();
            m_texts.append({ path, QString::fromUtf8(text) });
            return;
        }
        default:
            break;
        }
        if (QMetaType::canView(type, QMetaType::fromType<QAssociativeIterable>())) {
            const QAssociativeIterable map = value.value<QAssociativeIterable>();
            for (auto it = map.begin(); it != map.end(); ++it)
                walkValue(path + u'.' + it.key().toString(), it.value(), depth + 1);
            return;
        }
        if (type.id() != QMetaType::QString && QMetaType::canView(type, QMetaType::fromType<QSequentialIterable>())) {
            const QSequentialIterable list = value.value<QSequentialIterable>();
            int index = 0;
            for (const QVariant &item : list)
                walkValue(QStringLiteral("%1[%2]").arg(path).arg(index++), item, depth + 1);
            return;
        }
        const QMetaObject *gadget = type.metaObject();
        if (gadget && (type.flags() & (QMetaType::IsGadget | QMetaType::PointerToGadget))) {
            // For a pointer type the variant stores the pointer itself, hence the extra
            // dereference; a null one records nothing.
            const void *instance = type.flags() & QMetaType::PointerToGadget
                ? *static_cast<const void *const *>(value.constData())
                : value.constData();
            for (int i = 0; instance && i < gadget->propertyCount(); ++i) {
                const QMetaProperty property = gadget->property(i);
                walkValue(
                    path + u'.' + QString::fromLatin1(property.name()), property.readOnGadget(instance), depth + 1);
            }
            return;
        }
        if (value.canConvert<QString>())
            m_texts.append({ path, value.toString() });
    }

    // Addresses serve as identity only: walked objects must stay alive between add calls, or a new
    // object at a reused address would be skipped.
    QSet<const QObject *> m_seen;
    QList<Text> m_texts;
};

} // namespace lexo::test
