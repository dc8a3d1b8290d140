#include <QByteArray>
#include <QFile>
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

} // namespace
