// corvane.exe or corvane-treatment.exe, as CORVANE_EXE names it, as Windows
// reads it: the version resource through GetFileVersionInfoW and
// VerQueryValueW, and the icon group through the resource functions, each
// checked against the version header.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QScopeGuard>
#include <QTest>

#include "runtime/Version.h"

namespace {

// One entry of an icon group as it is stored in a module (not in a file).
#pragma pack(push, 2)
struct IconGroupEntry
{
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    // bytes must equal SizeofResource of the image; id names the RT_ICON resource that holds it.
    DWORD bytes;
    WORD id;
};
// With two-byte packing the header takes 6 bytes and each entry 14. With default packing an entry
// would be padded to 16, and every entry after the first would be misread.
struct IconGroupHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

// Empty when CORVANE_EXE is unset. initTestCase then fails, and QTest skips the other tests.
std::wstring executable()
{
    return qEnvironmentVariable("CORVANE_EXE").toStdWString();
}

bool isTreatment()
{
    // The comparison is case-sensitive, so a path ending in another case counts as corvane.exe.
    return qEnvironmentVariable("CORVANE_EXE").endsWith(QStringLiteral("corvane-treatment.exe"));
}

} // namespace

class TestWindowsResource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixedVersion();
    void strings_data();
    void strings();
    void iconGroup();

private:
    QString queryString(const QString &name) const;

    // The whole version block, filled once by initTestCase and only read by fixedVersion and
    // queryString.
    std::vector<BYTE> m_info;
};

void TestWindowsResource::initTestCase()
{
    QVERIFY2(!executable().empty(), "CORVANE_EXE names no program");
    DWORD handle = 0;
    // Zero when the file has no version resource or cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(executable().c_str(), &handle);
    QVERIFY2(size > 0, "corvane.exe has no version resource");
    m_info.resize(size);
    QVERIFY(GetFileVersionInfoW(executable().c_str(), 0, size, m_info.data()));
}

void TestWindowsResource::fixedVersion()
{
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The root path "\\" gives the fixed-size block; its length is checked too, so a short block
    // is not read past its end.
    QVERIFY(VerQueryValueW(m_info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    QVERIFY(fixed && length >= sizeof(VS_FIXEDFILEINFO));
    QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
    const DWORD ms = MAKELONG(CORVANE_VERSION_MINOR, CORVANE_VERSION_MAJOR);
    const DWORD ls = MAKELONG(CORVANE_VERSION_TWEAK, CORVANE_VERSION_PATCH);
    QCOMPARE(fixed->dwFileVersionMS, ms);
    QCOMPARE(fixed->dwFileVersionLS, ls);
    QCOMPARE(fixed->dwProductVersionMS, ms);
    QCOMPARE(fixed->dwProductVersionLS, ls);
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));

    // One string table: U.S. English, Unicode.
    WORD *translation = nullptr;
    QVERIFY(VerQueryValueW(m_info.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void **>(&translation), &length));
    // Four bytes hold one pair of WORDs, so there is exactly one language and code page.
    QCOMPARE(length, UINT(4));
    QCOMPARE(translation[0], WORD(0x0409));
    QCOMPARE(translation[1], WORD(1200));
}

QString TestWindowsResource::queryString(const QString &name) const
{
    // The table key is that one translation written as eight hex digits: the language, then the
    // code page.
    const std::wstring path
        = (QStringLiteral("\\StringFileInfo\\040904B0\\") + name).toStdWString();
    wchar_t *value = nullptr;
    UINT length = 0;
    // Any failed lookup returns "(missing)", so strings() fails with a readable value instead of
    // reading through a null pointer.
    if (!VerQueryValueW(m_info.data(), path.c_str(), reinterpret_cast<void **>(&value), &length)
        || !value)
        return QStringLiteral("(missing)");
    // The length counts the terminating zero.
    return QString::fromWCharArray(value, length > 0 ? int(length) - 1 : 0);
}

void TestWindowsResource::strings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("FileVersion") << QStringLiteral("FileVersion") << QStringLiteral(CORVANE_VERSION_TEXT);
    QTest::newRow("ProductVersion") << QStringLiteral("ProductVersion") << QStringLiteral(CORVANE_VERSION_TEXT);
    // The treatment program carries its own internal and original file names; every other row is
    // the same for both programs.
    QTest::newRow("InternalName") << QStringLiteral("InternalName") << (isTreatment() ? QStringLiteral(CORVANE_TREATMENT_INTERNAL_NAME) : QStringLiteral(CORVANE_INTERNAL_NAME));
    QTest::newRow("Comments") << QStringLiteral("Comments") << QStringLiteral(CORVANE_COMMENTS);
    QTest::newRow("CompanyName") << QStringLiteral("CompanyName") << QStringLiteral(CORVANE_COMPANY_NAME);
    QTest::newRow("ProductName") << QStringLiteral("ProductName") << QStringLiteral(CORVANE_PRODUCT_NAME);
    QTest::newRow("OriginalFilename") << QStringLiteral("OriginalFilename") << (isTreatment() ? QStringLiteral(CORVANE_TREATMENT_ORIGINAL_FILENAME) : QStringLiteral(CORVANE_ORIGINAL_FILENAME));
    QTest::newRow("LegalCopyright") << QStringLiteral("LegalCopyright") << QStringLiteral(CORVANE_LEGAL_COPYRIGHT);
    // clang-format on
}

void TestWindowsResource::strings()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(queryString(name), expected);
}

// The icon group that Explorer shows for the file, each image present and
// loadable: Corvane's 32 x 32 in two colours, 32 x 32 and 16 x 16 in
// sixteen; Corvane Treatment's in full colour with transparency, 16 to 256
// (stored as 0) pixels across.
void TestWindowsResource::iconGroup()
{
    // Loaded as a data file and image resource, so none of the program's code runs while its
    // resources are read.
    HMODULE module = LoadLibraryExW(executable().c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(module);
    // Every QVERIFY or QCOMPARE below returns early on failure, and the guard frees the module on
    // each such return.
    const auto unload = qScopeGuard([module] { FreeLibrary(module); });

    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    QVERIFY2(found, "no icon group 1");
    const auto *header
        = static_cast<const IconGroupHeader *>(LockResource(LoadResource(module, found)));
    QVERIFY(header);
    QCOMPARE(header->type, WORD(1));

    // The entries start right after the 6-byte header: count entries of 14 bytes each.
    const auto *entries = reinterpret_cast<const IconGroupEntry *>(header + 1);
    QList<QList<int>> images;
    for (int i = 0; i < header->count; ++i) {
        const IconGroupEntry &entry = entries[i];
        // Only size and depth are kept, so the comparison below does not depend on how the images
        // are numbered.
        images << QList<int>{entry.width, entry.height, entry.bitCount};
        HRSRC image
            = FindResourceW(module, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3)); // RT_ICON
        QVERIFY2(image, "an icon image of the group is missing");
        QCOMPARE(SizeofResource(module, image), entry.bytes);
    }
    // Sorting makes the comparison independent of the group's order. The lists compare element by
    // element, so {0, 0, 32}, the 256-pixel image, comes first, and {32, 32, 1} comes before {32,
    // 32, 4}.
    std::sort(images.begin(), images.end());
    const QList<QList<int>> expected
        = isTreatment() ? QList<QList<int>>{{0, 0, 32}, {16, 16, 32}, {32, 32, 32}, {48, 48, 32}}
                        : QList<QList<int>>{{16, 16, 4}, {32, 32, 1}, {32, 32, 4}};
    QCOMPARE(images, expected);
}

QTEST_GUILESS_MAIN(TestWindowsResource)
#include "tst_windows_resource.moc"
