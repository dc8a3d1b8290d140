#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

template <typename T> bool readAt(const QByteArray &file, quint64 offset, T &value)
{
    if (offset > quint64(file.size()) || sizeof(T) > quint64(file.size()) - offset)
        return false;
    std::memcpy(&value, file.constData() + offset, sizeof(T));
    return true;
}

// The shared libraries an ELF executable names (DT_NEEDED), in the order the dynamic loader searches
// them; empty when the file is not a 64-bit ELF file with a dynamic section.
std::vector<std::string> neededLibraries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    Elf64_Ehdr header {};
    if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    for (int index = 0; index < header.e_shnum; ++index) {
        Elf64_Shdr section {};
        if (!readAt(bytes, header.e_shoff + quint64(index) * header.e_shentsize, section))
            return {};
        if (section.sh_type != SHT_DYNAMIC)
            continue;
        Elf64_Shdr strings {};
        if (!readAt(bytes, header.e_shoff + quint64(section.sh_link) * header.e_shentsize, strings))
            return {};
        std::vector<std::string> names;
        for (quint64 offset = section.sh_offset; offset + sizeof(Elf64_Dyn) <= section.sh_offset + section.sh_size;
             offset += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry {};
            if (!readAt(bytes, offset, entry) || entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size)
                continue;
            names.emplace_back(bytes.constData() + strings.sh_offset + entry.d_un.d_val);
        }
        return names;
    }
    return {};
}

// Every symbol the executable and its libraries import is looked up through the executable's list
// of libraries in order: the libraries nearly every lookup ends in lead it, so that start-up does
// not walk past twenty others for each of them.
TEST(ExecutableLibraries, TheLibrariesMostLookupsEndInLeadTheList)
{
    const std::vector<std::string> needed = neededLibraries(QStringLiteral(LEXO_APP_PATH));
    const std::vector<std::string_view> leading { "libQt6Core.so.", "libQt6Gui.so.", "libQt6Qml.so.", "libQt6Quick.so.",
        "libstdc++.so.", "libc.so." };
    ASSERT_GT(needed.size(), leading.size());
    for (std::size_t position = 0; position < leading.size(); ++position) {
        EXPECT_TRUE(needed[position].starts_with(leading[position]))
            << "position " << position << " names " << needed[position] << ", expected " << leading[position];
    }
    // The rest of the list is still there, after them.
    const auto widgets = std::find_if(
        needed.begin(), needed.end(), [](const std::string &name) { return name.starts_with("libQt6Widgets.so."); });
    ASSERT_NE(widgets, needed.end());
    EXPECT_GE(std::size_t(widgets - needed.begin()), leading.size());
}

bool namesLibrary(const std::vector<std::string> &needed, std::string_view prefix)
{
    return std::any_of(
        needed.begin(), needed.end(), [prefix](const std::string &name) { return name.starts_with(prefix); });
}

// The sound output, microphone, system voice and keychain come from libraries of their own, loaded on
// first use: starting the application maps none of Qt Multimedia, QtKeychain, the sound server's
// client, libspeechd or libflite they bring.
TEST(ExecutableLibraries, TheDeviceLibrariesAloneLinkTheSoundSpeechAndKeychainModules)
{
    const std::vector<std::string> app = neededLibraries(QStringLiteral(LEXO_APP_PATH));
    const std::vector<std::string> sound = neededLibraries(QStringLiteral(LEXO_SOUND_LIBRARY_PATH));
    const std::vector<std::string> keychain = neededLibraries(QStringLiteral(LEXO_KEYCHAIN_LIBRARY_PATH));
    ASSERT_FALSE(app.empty());
    for (const std::string_view module : { "libQt6Multimedia.so.", "libQt6TextToSpeech.so.", "libqt6keychain.so.",
             "libpulse.so.", "libspeechd.so.", "libflite" }) {
        EXPECT_FALSE(namesLibrary(app, module)) << "the executable links " << module;
    }
    EXPECT_TRUE(namesLibrary(sound, "libQt6Multimedia.so."));
    // The system voice runs in the application's process, from the sound library.
    for (const std::string_view module : { "libspeechd.so.", "libflite.so.", "libflite_cmu_us_slt.so." }) {
        EXPECT_TRUE(namesLibrary(sound, module)) << "the sound library does not link " << module;
    }
    EXPECT_FALSE(namesLibrary(sound, "libQt6TextToSpeech.so."));
    EXPECT_TRUE(namesLibrary(keychain, "libqt6keychain.so."));
    // They take the project's own code from the executable, never a copy of their own.
    for (const std::vector<std::string> *library : { &sound, &keychain }) {
        EXPECT_FALSE(namesLibrary(*library, "libLexo"));
    }
}

// Each device library finds every symbol it imports in the executable and the libraries they load:
// preloaded into the real executable with every binding done at once, a missing one stops the
// process before main. The executable's child mode that answers and ends (the renderer question) is
// enough to get that far.
TEST(ExecutableLibraries, EachDeviceLibraryResolvesAgainstTheExecutable)
{
    for (const char *library : { LEXO_SOUND_LIBRARY_PATH, LEXO_KEYCHAIN_LIBRARY_PATH }) {
        SCOPED_TRACE(library);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QString::fromUtf8(library));
        environment.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(LEXO_APP_PATH), { QStringLiteral("--lexo-opengl-renderer") });
        ASSERT_TRUE(child.waitForFinished(30000));
        const QByteArray output = child.readAll();
        EXPECT_FALSE(output.contains("symbol lookup error")) << output.toStdString();
        EXPECT_FALSE(output.contains("undefined symbol")) << output.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    }
}

} // namespace
