// Tests of the translation table, Translate, the default-locale rule and the stored language choice.
#include "app/language/InterfaceLanguage.h"
#include "app/language/LocaleLanguage.h"
#include "app/language/PictureWindowTexts.h"
#include "app/language/Translate.h"
#include "app/language/TranslationTable.h"
#include "app/picturedecoder/DecodedPicture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace {

using L = InterfaceLanguage;

// Uses the view's length, not a terminating NUL, so empty views and embedded NULs convert exactly.
QString qs(std::u16string_view text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }

// The table transcribed a second time, in three blocks of three languages each.
struct TableRow {
    // number is the 1-based position in translationTable; texts follow the order of the block's
    // three languages.
    int number;
    const char16_t* key;
    const char16_t* texts[3];
};

// The keys of rows 12 and 13 carry a tab before the shortcut; the German texts of both drop the
// tab and shortcut.
const TableRow kRussianGermanSpanish[] = {
    {1, u"Language", u"Язык", u"Sprachauswahl", u"Lenguaje"},
    {2, u"File", u"Файл", u"Datei", u"Archivo"},
    {3, u"Scan", u"Сканировать", u"Scannen", u"Explorar"},
    {4, u"Recover...", u"Восстановить...", u"Wiederherstellen...", u"Recuperar..."},
    {5, u"Recover", u"Восстановить", u"Wiederherstellen", u"Recuperar"},
    {6, u"Image Preview...", u"Предпросмотр изображения...", u"Bildvorschau...", u"Vista preliminar de imagen..."},
    {7, u"Preview...", u"Предпросмотр...", u"Vorschau...", u"Vista preliminar..."},
    {8, u"Preview", u"Предпросмотр", u"Vorschau", u"Vista preliminar"},
    {9, u"Stop", u"Остановить", u"Stop", u"Detener"},
    {10, u"Exit", u"Выход", u"Ausgang", u"Salir"},
    {11, u"View", u"Вид", u"Ansicht", u"Ver"},
    {12, u"Find...\tCtrl+F", u"Поиск...\tCtrl+F", u"Suchen...", u"Buscar...\tCtrl+F"},
    {13, u"Find Next\tF3", u"Найти далее\tF3", u"Weitersuchen", u"Buscar siguiente\tF3"},
    {14, u"Help", u"Справка", u"Hilfe", u"Ayuda"},
    {15, u"Visit Site", u"Посетить сайт", u"Seite besuchen", u"Visitar sitio"},
    {16, u"About...", u"О программе...", u"Über...", u"Acerca de..."},
    {17, u"About", u"О программе", u"Über", u"Acerca de"},
    {18, u"Find:", u"Найти:", u"Suche:", u"Buscar:"},
    {19, u"Find", u"Найти", u"Suche", u"Buscar"},
    {20, u"Web Site", u"Веб сайт", u"Webseite", u"Sitio web"},
    {21, u"Support", u"Поддержка", u"Unterstützung", u"Soporte"},
    {22, u"Selected files", u"Выделено файлов", u"Gewählte Dateien", u"Archivos seleccionados"},
    {23, u"Name:", u"Имя:", u"Name:", u"Nombre:"},
    {24, u"Find", u"Поиск", u"Suche", u"Buscar"},
    {25, u"Created", u"Дата создания", u"Angelegt", u"Creado"},
    {26, u"Name", u"Имя", u"Name", u"Nombre"},
    {27, u"Path", u"Путь", u"Pfad", u"Ruta"},
    {28, u"Size", u"Размер", u"Größe", u"Tamaño"},
    {29, u"Modified", u"Изменен", u"Verändert", u"Modificado"},
    {30, u"Select logical drive and press Scan button", u"Выделите логический диск и нажмите кнопку сканировать", u"Wählen Sie den Disk und drücken Sie auf Scannen", u"Seleccione la unidad lógica y haga clic en el botón Explorar"},
    {31, u"Deleted files", u"Удаленных файлов", u"Gelöschte Dateien", u"Archivos eliminados"},
    {32, u"Total files", u"Всего файлов", u"Alle Dateien", u"Total archivos"},
    {33, u"Stopping...", u"Остановка...", u"Unterbrechung...", u"Deteniendo..."},
    {34, u"My computer", u"Мой компьютер", u"Arbeitsplatz", u"Mi PC"},
};

const TableRow kItalianFrenchPortuguese[] = {
    {1, u"Language", u"Lingua", u"Langue", u"Idioma"},
    {2, u"File", u"File", u"Fichier", u"Ficheiro"},
    {3, u"Scan", u"Scansiona", u"Analyser", u"Digitalizar"},
    {4, u"Recover...", u"Recupera...", u"Récupérer...", u"Recuperar..."},
    {5, u"Recover", u"Recupera", u"Récupérer", u"Recuperar"},
    {6, u"Image Preview...", u"Anteprima immagine...", u"Aperçu de l'image...", u"Pré-visualização da imagem..."},
    {7, u"Preview...", u"Anteprima...", u"Aperçu...", u"Pré-visualização..."},
    {8, u"Preview", u"Anteprima", u"Aperçu", u"Pré-visualização"},
    {9, u"Stop", u"Interrompi", u"Arrêter", u"Parar"},
    {10, u"Exit", u"Esci", u"Quitter", u"Sair"},
    {11, u"View", u"Visualizza", u"Afficher", u"Ver"},
    {12, u"Find...\tCtrl+F", u"Trova...\tCtrl+F", u"Rechercher...\tCtrl+F", u"Localizar...\tCtrl+F"},
    {13, u"Find Next\tF3", u"Trova successivo\tF3", u"Suivant \tF3", u"Localizar seguinte\tF3"},
    {14, u"Help", u"  ?  ", u"Aide", u"Ajuda"},
    {15, u"Visit Site", u"Visita sito", u"Visiter le site", u"Visitar o site"},
    {16, u"About...", u"Informazioni su...", u"A propos...", u"Sobre o programa..."},
    {17, u"About", u"Informazioni su", u"A propos", u"Sobre o programa"},
    {18, u"Find:", u"Trova:", u"Rechercher:", u"Localizar:"},
    {19, u"Find", u"Trova", u"Rechercher", u"Localizar"},
    {20, u"Web Site", u"Sito Web", u"Site web", u"Web site"},
    {21, u"Support", u"Supporto", u"Support", u"Suporte"},
    {22, u"Selected files", u"File selezionati", u"Fichiers sélectionnés", u"Ficheiros seleccionados"},
    {23, u"Name:", u"Nome:", u"Nom:", u"Nome:"},
    {24, u"Find", u"Trova", u"Rechercher", u"Localizar"},
    {25, u"Created", u"Data creazione", u"Créé", u"Criado"},
    {26, u"Name", u"Nome", u"Nom", u"Nome"},
    {27, u"Path", u"Percorso", u"Chemin d’accès", u"Caminho"},
    {28, u"Size", u"Dimensione", u"Taille", u"Tamanho"},
    {29, u"Modified", u"Data modifica", u"Modifié", u"Modificado"},
    {30, u"Select logical drive and press Scan button", u"Selezionare un'unità e premere il pulsante Scansiona", u"Sélectionnez un lecteur logique et appuyez sur le bouton Analyser", u"Seleccione uma unidade lógica e prima o botão digitalizar"},
    {31, u"Deleted files", u"File eliminati", u"Fichiers supprimés", u"Ficheiros eliminados"},
    {32, u"Total files", u"Totale file", u"Total de fichiers", u"Total de ficheiros"},
    {33, u"Stopping...", u"Interruzione...", u"Arrêt en cours...", u"Parar..."},
    {34, u"My computer", u"Risorse del computer", u"Mon ordinateur", u"O meu computador"},
};

const TableRow kJapaneseChineseKorean[] = {
    {1, u"Language", u"インターフェイス言語:", u"语言", u"언어"},
    {2, u"File", u"ファイル", u"文件", u"파일"},
    {3, u"Scan", u"スキャン", u"扫描", u"스캔"},
    {4, u"Recover...", u"回復...", u"恢复...", u"리커버..."},
    {5, u"Recover", u"回復", u"恢复", u"리커버"},
    {6, u"Image Preview...", u"イメージのプレビュー...", u"预览...", u"이미지 미리보기..."},
    {7, u"Preview...", u"イメージのプレビュー...", u"预览...", u"미리보기..."},
    {8, u"Preview", u"イメージのプレビュー", u"预览", u"미리보기"},
    {9, u"Stop", u"中止", u"停止", u"중지하기"},
    {10, u"Exit", u"終了", u"退出", u"나가기"},
    {11, u"View", u"表示", u"查看", u"보기"},
    {12, u"Find...\tCtrl+F", u"検索...\tCtrl+F", u"查找...\tCtrl+F", u"찾기...\tCtrl+F"},
    {13, u"Find Next\tF3", u"次を検索\tF3", u"查找下一处\tF3", u"다음 찾기\tF3"},
    {14, u"Help", u"ヘルプ", u"帮助", u"도움"},
    {15, u"Visit Site", u"サイトを訪問", u"访问网页", u"사이트 방문"},
    {16, u"About...", u"バージョン情報...", u"关于程序...", u"정보..."},
    {17, u"About", u"バージョン情報", u"关于程序", u"정보"},
    {18, u"Find:", u"検索:", u"查找:", u"찾기:"},
    {19, u"Find", u"検索", u"查找", u"찾기"},
    {20, u"Web Site", u"Webサイト", u"网页", u"웹 사이트"},
    {21, u"Support", u"サポート", u"支持", u"지원"},
    {22, u"Selected files", u"選択したファイル", u"选择文件", u"선택한 파일"},
    {23, u"Name:", u"名前:", u"名称:", u"이름:"},
    {24, u"Find", u"検索", u"查找", u"찾기"},
    {25, u"Created", u"作成日時", u"创建日期", u"작성 일자"},
    {26, u"Name", u"名前", u"名称", u"이름"},
    {27, u"Path", u"パス", u"路径", u"진입로"},
    {28, u"Size", u"サイズ", u"尺寸", u"사이즈"},
    {29, u"Modified", u"更新日時", u"变更", u"변경되였다"},
    {30, u"Select logical drive and press Scan button", u"論理ドライブを選択して、[スキャン] ボタンを押してください", u"选择逻辑驱动器然后点击扫描按钮", u"논리 드라이브를 선택한후 스캔 단추를 누르십시오"},
    {31, u"Deleted files", u"削除したファイル", u"已删除文件", u"삭제된 파일"},
    {32, u"Total files", u"ファイルの総数", u"全部文件", u"총 파일"},
    {33, u"Stopping...", u"停止中...", u"暂停...", u"정지..."},
    {34, u"My computer", u"マイコンピュータ", u"我的电脑", u"내 컴푸터"},
};

// Ties a block of rows to the languages of its three text columns.
struct TableBlock {
    std::array<L, 3> languages;
    std::span<const TableRow> rows;
};

const TableBlock kBlocks[] = {
    {{L::Russian, L::German, L::Spanish}, kRussianGermanSpanish},
    {{L::Italian, L::French, L::Portuguese}, kItalianFrenchPortuguese},
    {{L::Japanese, L::Chinese, L::Korean}, kJapaneseChineseKorean},
};

// Lists the ten languages in the order of their numbers, which is also the order the checksum runs
// through.
const std::array kAllLanguages{L::English, L::German,   L::Italian,    L::Russian, L::Spanish,
                               L::French,  L::Japanese, L::Portuguese, L::Chinese, L::Korean};

// Keeps every test away from the user's settings and locale: settings go to a fresh folder, the
// three locale variables are saved and restored.
class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        // Each variable is saved as an optional, so an unset variable is restored as unset rather
        // than as empty.
        for (const char* name : kLocaleVariables)
            savedEnvironment.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        // LANG=C with the other two unset makes English the locale default for every test.
        setLocale(nullptr, nullptr, "C");
        // Rereads the choice from the fresh folder, where nothing is stored yet.
        reloadStoredLanguage();
    }

    void TearDown() override
    {
        // Restores the three locale variables, unsetting those that were unset before the test.
        for (std::size_t i = 0; i < std::size(kLocaleVariables); ++i) {
            if (savedEnvironment[i])
                qputenv(kLocaleVariables[i], *savedEnvironment[i]);
            else
                qunsetenv(kLocaleVariables[i]);
        }
        reloadStoredLanguage();
    }

    // A null value unsets the variable while an empty string sets it empty; the locale cases rely
    // on both.
    static void setLocale(const char* lcAll, const char* lcMessages, const char* lang)
    {
        const char* values[] = {lcAll, lcMessages, lang};
        for (std::size_t i = 0; i < std::size(kLocaleVariables); ++i) {
            if (values[i] == nullptr)
                qunsetenv(kLocaleVariables[i]);
            else
                qputenv(kLocaleVariables[i], values[i]);
        }
    }

    // Writes the setting behind the program's back, as another run or the user would.
    static void writeStoredValue(const QVariant& value)
    {
        {
            // The QSettings lives only in this block, so its changes are written when it is
            // destroyed, before reloadStoredLanguage reads them.
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Qorvane Recovery", "Qorvane Recovery");
            // An invalid QVariant removes the key, which gives the missing-value case.
            if (value.isValid())
                settings.setValue("language", value);
            else
                settings.remove("language");
        }
        reloadStoredLanguage();
    }

    // Reads the raw stored value, to see the name that was written rather than the language read
    // back.
    static QString settingsValue()
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Qorvane Recovery", "Qorvane Recovery");
        return settings.value("language").toString();
    }

    // Listed in the precedence the locale cases expect: LC_ALL, then LC_MESSAGES, then LANG.
    static constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    QTemporaryDir settingsDir;
    // One entry per variable, in kLocaleVariables order.
    std::vector<std::optional<QByteArray>> savedEnvironment;
};

TEST(TranslationTable, HoldsEveryTextOfEveryEntry)
{
    const std::span<const TranslationEntry> table = translationTable();
    // The table has 34 entries, and each block must cover all 34, so every text of every entry is
    // compared.
    ASSERT_EQ(table.size(), 34u);
    for (const TableBlock& block : kBlocks) {
        ASSERT_EQ(block.rows.size(), 34u);
        for (const TableRow& row : block.rows) {
            SCOPED_TRACE(row.number);
            // Rows are matched by their number, not by their position in the block.
            const TranslationEntry& entry = table[std::size_t(row.number - 1)];
            EXPECT_EQ(qs(entry.key), QString::fromUtf16(row.key));
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_EQ(qs(translationText(entry, block.languages[i])), QString::fromUtf16(row.texts[i]))
                    << "language " << int(block.languages[i]);
        }
    }
}

TEST(TranslationTable, MatchesTheChecksumOfItsCodeUnits)
{
    // SHA-256 over each entry's key and nine texts as UTF-16LE, each followed by a NUL unit,
    // computed once when the table was written, so a changed character (or a normalised accent) shows.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Entries go in table order and languages in kAllLanguages order, so reordering either changes
    // the digest just as a changed character would. The NUL after each text keeps "ab" followed by
    // "c" apart from "a" followed by "bc".
    for (const TranslationEntry& entry : translationTable()) {
        for (L language : kAllLanguages) {
            const std::u16string_view text = translationText(entry, language);
            std::u16string unit(text);
            unit.push_back(u'\0');
            for (char16_t c : unit) {
                // Low byte first, then high byte, which is UTF-16LE.
                const char bytes[] = {char(c & 0xFF), char(c >> 8)};
                hash.addData(QByteArrayView(bytes, 2));
            }
        }
    }
    EXPECT_EQ(hash.result().toHex(), "25453d44c8de0d605ec2c13ff96a7c575ccbde50ae07eb79c0f12cab37dd43fd");
}

TEST(TranslationTable, ShapesTheTextsAsTheMenusNeedThem)
{
    const std::span<const TranslationEntry> table = translationTable();
    // No text may be empty in any language.
    for (const TranslationEntry& entry : table)
        for (L language : kAllLanguages)
            EXPECT_FALSE(translationText(entry, language).empty()) << qs(entry.key).toStdString();
    EXPECT_EQ(table[11].key, u"Find...\u0009Ctrl+F");
    EXPECT_EQ(table[12].key, u"Find Next\u0009F3");
    EXPECT_EQ(translationText(table[12], L::French), u"Suivant \u0009F3");
    EXPECT_EQ(translationText(table[13], L::Italian), u"  ?  ");
    EXPECT_EQ(table[18].key, u"Find");
    EXPECT_EQ(table[23].key, u"Find");
}

TEST(InterfaceLanguageTable, NamesTheTenLanguagesWithTheirIdentifiers)
{
    struct Row {
        L language;
        const char16_t* storedName;
        quint16 langId;
    };
    const Row expected[] = {
        {L::English, u"English", 0x0409},   {L::German, u"German", 0x0407},   {L::Italian, u"Italian", 0x0410},
        {L::Russian, u"Russian", 0x0419},   {L::Spanish, u"Spanish", 0x0C0A}, {L::French, u"French", 0x040C},
        {L::Japanese, u"Japanese", 0x0411}, {L::Portuguese, u"Portuguese", 0x0416},
        {L::Chinese, u"Chinese", 0x0C04},   {L::Korean, u"Korean", 0x0412},
    };
    // The row count must equal kInterfaceLanguageCount before rows are fetched by number.
    ASSERT_EQ(std::size_t(kInterfaceLanguageCount), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // The rows stand in the order of the language numbers, which the check flags follow.
        const InterfaceLanguageRow& row = interfaceLanguageRow(static_cast<L>(i));
        EXPECT_EQ(row.language, expected[i].language);
        // Each language must map to its stored name and back, and to its identifier and back.
        EXPECT_EQ(storedLanguageName(expected[i].language), QString::fromUtf16(expected[i].storedName));
        EXPECT_EQ(row.langId, expected[i].langId);
        EXPECT_EQ(languageForStoredName(QString::fromUtf16(expected[i].storedName)), expected[i].language);
        EXPECT_EQ(languageForLangId(row.langId), expected[i].language);
    }
}

TEST(InterfaceLanguageTable, MapsEveryAnsweredIdentifierAndNoOther)
{
    const std::pair<L, std::vector<quint16>> answered[] = {
        {L::German, {0x0407, 0x0807, 0x0C07, 0x1007, 0x1407}},
        {L::Italian, {0x0410, 0x0810}},
        {L::Russian, {0x0419}},
        {L::Spanish, {0x040A, 0x080A, 0x0C0A, 0x100A, 0x140A, 0x180A, 0x1C0A, 0x200A, 0x240A, 0x280A,
                      0x2C0A, 0x300A, 0x340A, 0x380A, 0x3C0A, 0x400A, 0x440A, 0x480A, 0x4C0A, 0x500A}},
        {L::French, {0x040C, 0x080C, 0x0C0C, 0x100C, 0x140C, 0x180C}},
        {L::Japanese, {0x0411}},
        {L::Portuguese, {0x0416, 0x0816}},
        {L::Chinese, {0x0404, 0x0804, 0x0C04, 0x1004, 0x1404}},
        {L::Korean, {0x0412}},
    };
    // No list repeats an id, so answeredCount is the number of identifiers that should map away
    // from English.
    int answeredCount = 0;
    for (const auto& [language, ids] : answered) {
        for (quint16 id : ids) {
            EXPECT_EQ(languageForLangId(id), language) << std::hex << id;
            ++answeredCount;
        }
    }
    int nonEnglish = 0;
    // All 65,536 identifiers are tried. Each listed one is already checked, so an equal count of
    // non-English results leaves no unlisted identifier mapping to a language.
    for (int id = 0; id <= 0xFFFF; ++id)
        nonEnglish += languageForLangId(quint16(id)) != L::English;
    EXPECT_EQ(nonEnglish, answeredCount) << "an identifier outside the sets gives a language";
}

TEST_F(TranslateTest, GivesTheStoredLanguagesTextForEveryKey)
{
    for (L language : kAllLanguages) {
        // storeLanguage makes each language in turn the one Translate uses.
        ASSERT_TRUE(storeLanguage(language));
        for (const TranslationEntry& entry : translationTable()) {
            // Of the two "Find" entries the later one answers.
            const TranslationEntry& answering = entry.key == u"Find" ? translationTable()[23] : entry;
            EXPECT_EQ(Translate(qs(entry.key)), qs(translationText(answering, language)))
                << int(language) << " " << qs(entry.key).toStdString();
        }
    }
}

// The picture window's texts come in every language, each with the places for the numbers, the
// decoder's path and the system's error text that its English has.
TEST_F(TranslateTest, GivesThePictureWindowsTextsWithTheirPlaceholders)
{
    // Collects every % followed by a digit and sorts them. A translation may reorder the
    // placeholders but must keep each one, as often as the English does.
    const auto placeholders = [](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("%\\d")).globalMatch(text))
            found.append(match.captured());
        found.sort();
        return found;
    };
    ASSERT_FALSE(pictureWindowTexts().empty());
    for (L language : kAllLanguages) {
        ASSERT_TRUE(storeLanguage(language));
        for (const TranslationEntry& entry : pictureWindowTexts()) {
            SCOPED_TRACE(qs(entry.key).toStdString() + " in language " + std::to_string(int(language)));
            const QString text = Translate(qs(entry.key));
            EXPECT_EQ(text, qs(translationText(entry, language)));
            // Non-English texts must differ from the key, so a missing translation shows up.
            EXPECT_TRUE(language == L::English || text != qs(entry.key));
            EXPECT_EQ(placeholders(text), placeholders(qs(entry.key)));
        }
    }
}

// Every reason the picture window gives for a picture it does not show is said in every language:
// the window puts the reason above how the decoder ended, and both in one language.
TEST_F(TranslateTest, GivesEveryReasonThePictureWindowGives)
{
    using preview::PictureFailure;
    for (PictureFailure failure : {PictureFailure::Damaged, PictureFailure::FormatNotShown, PictureFailure::Enhanced,
                                   PictureFailure::TooLarge, PictureFailure::MemoryLimit, PictureFailure::TimeLimit,
                                   PictureFailure::CpuLimit, PictureFailure::DecoderFailed}) {
        // words is the English text the window gives for the failure; every language but English
        // must turn it into something else.
        const QString words = preview::pictureFailureText(failure).words;
        for (L language : kAllLanguages) {
            SCOPED_TRACE(words.toStdString() + " in language " + std::to_string(int(language)));
            ASSERT_TRUE(storeLanguage(language));
            EXPECT_TRUE(language == L::English || Translate(words) != words);
        }
    }
}

TEST_F(TranslateTest, ReturnsTheTextForNonKeysAndExactTextsOnly)
{
    struct Case {
        L language;
        QString text;
        QString expected;
    };
    // This text starts with a key yet comes back unchanged, because only whole texts are looked
    // up.
    const QString russianDeleted = QString::fromUtf16(u"Удаленных файлов") + ": %i";
    // Lookup needs an exact match: German "Name" translates to itself and Italian "Help" keeps its
    // blanks. Lower case, a trailing blank, or a tab with other spacing all miss and return the
    // input, and an empty text returns empty.
    const Case cases[] = {
        {L::Russian, "Find", QString::fromUtf16(u"Поиск")},
        {L::German, "Find", "Suche"},
        {L::German, "Find...\tCtrl+F", "Suchen..."},
        {L::German, "Name", "Name"},
        {L::Italian, "Help", "  ?  "},
        {L::Italian, "File", "File"},
        {L::French, "Support", "Support"},
        {L::German, "find", "find"},
        {L::German, "Find ", "Find "},
        {L::German, "Scan Disk", "Scan Disk"},
        {L::French, "Previous", "Previous"},
        {L::Japanese, "Next", "Next"},
        {L::Korean, "Prevoius", "Prevoius"},
        {L::Chinese, "Scan Disk ...", "Scan Disk ..."},
        {L::Spanish, "Help ... \t F1", "Help ... \t F1"},
        {L::Russian, russianDeleted, russianDeleted},
        {L::Russian, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(storeLanguage(c.language));
        EXPECT_EQ(Translate(c.text), c.expected);
    }
    for (L language : kAllLanguages) {
        ASSERT_TRUE(storeLanguage(language));
        // None of these texts is the key of any entry, so every language returns them as given.
        for (const char* text : {"Scan Disk", "Previous", "Next", "Prevoius", "Scan Disk ...", "Help ... \t F1", "Id"})
            EXPECT_EQ(Translate(text), text) << int(language);
    }
}

TEST_F(TranslateTest, FollowsTheUserLocaleWithoutAStoredChoice)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        L expected;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as unset, as
    // the Japanese and Korean rows show. LC_ALL=C still decides and gives English. The codeset and
    // @modifier are ignored, and regions outside a language's identifier set fall back to English.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", L::German},
        {nullptr, nullptr, "de_AT.UTF-8", L::German},
        {nullptr, nullptr, "de_CH", L::German},
        {nullptr, nullptr, "de_DE@euro", L::German},
        {nullptr, nullptr, "de_DE.ISO-8859-15@euro", L::German},
        {nullptr, nullptr, "de", L::German},
        {nullptr, nullptr, "de_BE.UTF-8", L::English},
        {nullptr, nullptr, "es_ES.UTF-8", L::Spanish},
        {nullptr, nullptr, "es_MX.UTF-8", L::Spanish},
        {nullptr, nullptr, "es_PR.UTF-8", L::Spanish},
        {nullptr, nullptr, "es_US.UTF-8", L::English},
        {nullptr, nullptr, "es_CU.UTF-8", L::English},
        {nullptr, nullptr, "fr_CA.UTF-8", L::French},
        {nullptr, nullptr, "fr_MC.UTF-8", L::French},
        {nullptr, nullptr, "it_CH.UTF-8", L::Italian},
        {nullptr, nullptr, "ru_RU.UTF-8", L::Russian},
        {nullptr, nullptr, "ru_UA.UTF-8", L::English},
        {nullptr, nullptr, "ja_JP.eucJP", L::Japanese},
        {nullptr, nullptr, "pt_BR.UTF-8", L::Portuguese},
        {nullptr, nullptr, "pt_PT.UTF-8", L::Portuguese},
        {nullptr, nullptr, "zh_CN.GB18030", L::Chinese},
        {nullptr, nullptr, "zh_TW.UTF-8", L::Chinese},
        {nullptr, nullptr, "zh_HK.UTF-8", L::Chinese},
        {nullptr, nullptr, "zh_SG.UTF-8", L::Chinese},
        {nullptr, nullptr, "ko_KR.UTF-8", L::Korean},
        {nullptr, nullptr, "en_US.UTF-8", L::English},
        {nullptr, nullptr, "en_GB.UTF-8", L::English},
        {nullptr, nullptr, "nl_NL.UTF-8", L::English},
        {nullptr, nullptr, "C", L::English},
        {nullptr, nullptr, "C.UTF-8", L::English},
        {nullptr, nullptr, "POSIX", L::English},
        {nullptr, nullptr, nullptr, L::English},
        {"fr_FR.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8", L::French},
        {nullptr, "de_DE.UTF-8", "ja_JP.UTF-8", L::German},
        {"", "", "ja_JP.UTF-8", L::Japanese},
        {"", "ko_KR.UTF-8", "", L::Korean},
        {"C", "de_DE.UTF-8", "", L::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        // No reload follows, so the locale is read when it is asked for, not at SetUp.
        setLocale(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(currentInterfaceLanguage(), c.expected);
        // Entry 34, "My computer", shows that Translate follows the same language.
        EXPECT_EQ(Translate("My computer"), qs(translationText(translationTable()[33], c.expected)));
    }
}

TEST_F(TranslateTest, GivesLocaleIdentifiersAsWindowsWould)
{
    // "es" alone gives 0x040A while es_ES gives 0x0C0A, and C or an empty name gives 0x0409. es_US
    // gives 0x540A and ru_UA gives 0x1000; neither is in any language's set, which is why those
    // locales fall back to English.
    const std::pair<const char*, quint16> cases[] = {
        {"de_AT.UTF-8", 0x0C07}, {"es_ES", 0x0C0A},         {"es", 0x040A}, {"es_US.UTF-8", 0x540A},
        {"zh_TW", 0x0404},       {"zh_CN", 0x0804},         {"pt_PT", 0x0816}, {"C", 0x0409},
        {"", 0x0409},            {"ru_UA", 0x1000},         {"xx_YY", 0x1000},
    };
    for (const auto& [name, langId] : cases)
        EXPECT_EQ(langIdForLocaleName(name), langId) << name;
}

TEST_F(TranslateTest, StoresTheChoiceWhereTheNextRunReadsIt)
{
    setLocale(nullptr, nullptr, "de_DE.UTF-8");
    // With nothing stored, the German locale decides.
    EXPECT_EQ(storedLanguage(), std::nullopt);
    EXPECT_EQ(Translate("File"), "Datei");

    // A stored choice overrides the locale. It is written as the language's stored name, in a
    // .conf file under the temporary folder.
    ASSERT_TRUE(storeLanguage(L::Portuguese));
    EXPECT_EQ(settingsValue(), "Portuguese");
    EXPECT_TRUE(QFile::exists(settingsDir.filePath("Qorvane Recovery/Qorvane Recovery.conf")));
    EXPECT_EQ(storedLanguage(), L::Portuguese);
    EXPECT_EQ(Translate("File"), "Ficheiro");

    // Rereading from the file gives the same choice.
    reloadStoredLanguage();  // as a new run would start
    EXPECT_EQ(storedLanguage(), L::Portuguese);

    // A stored English counts as a choice, so it overrides the German locale instead of meaning
    // none.
    ASSERT_TRUE(storeLanguage(L::English));
    EXPECT_EQ(settingsValue(), "English");
    EXPECT_EQ(Translate("File"), "File") << "English chosen on a German system";
}

TEST_F(TranslateTest, TreatsAnyOtherStoredValueAsNoChoice)
{
    setLocale(nullptr, nullptr, "fr_FR.UTF-8");
    struct Case {
        const char* name;
        QVariant value;
        std::optional<L> stored;
    };
    // Only an exact stored name counts; anything else means no choice, and the French locale
    // decides. A value is cut at its first NUL only while shorter than 64 characters. "Korean", a
    // NUL and 56 more (63 in all) reads as Korean, but one more character does not.
    const Case cases[] = {
        {"missing", QVariant(), std::nullopt},
        {"menu text", QString("Deutsch"), std::nullopt},
        {"lower case", QString("german"), std::nullopt},
        {"trailing blank", QString("German "), std::nullopt},
        {"empty", QString(""), std::nullopt},
        {"number", 7, std::nullopt},
        {"bytes after the NUL", QString::fromUtf16(u"Korean\0xyz", 10), L::Korean},
        {"63 characters", QString::fromUtf16(u"Korean\0", 7) + QString(56, u'x'), L::Korean},
        {"64 characters", QString::fromUtf16(u"Korean\0", 7) + QString(57, u'x'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeStoredValue(c.value);
        EXPECT_EQ(storedLanguage(), c.stored);
        EXPECT_EQ(Translate("Support"), c.stored ? QString::fromUtf16(u"지원") : QString("Support"));
        EXPECT_EQ(Translate("File"), c.stored ? QString::fromUtf16(u"파일") : QString("Fichier"));
    }
}

TEST_F(TranslateTest, KeepsWhatTheSettingsHoldWhenTheyCannotBeWritten)
{
    // The German choice is written to the original folder, which the redirect below hides.
    ASSERT_TRUE(storeLanguage(L::German));
    // A settings folder below a plain file cannot be created.
    QFile blocker(settingsDir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.filePath("blocker/sub"));
    reloadStoredLanguage();
    setLocale(nullptr, nullptr, "it_IT.UTF-8");

    // The failed store returns false and leaves no choice in memory either, so the Italian locale
    // decides.
    EXPECT_FALSE(storeLanguage(L::French));
    EXPECT_EQ(storedLanguage(), std::nullopt);
    EXPECT_EQ(Translate("Support"), "Supporto");
}

TEST_F(TranslateTest, AnswersWorkerThreadsWhileTheChoiceChanges)
{
    ASSERT_TRUE(storeLanguage(L::German));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    // Three readers call Translate in a loop until done is set. wrong counts any answer that is
    // neither full text, such as an English one.
    for (int i = 0; i < 3; ++i) {
        workers.emplace_back([&] {
            while (!done.load()) {
                const QString text = Translate("Deleted files");
                if (text != "Gelöschte Dateien" && text != "Fichiers supprimés")
                    ++wrong;
            }
        });
    }
    // Odd i stores German and even i stores French, 20 times in all.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(storeLanguage(i % 2 ? L::German : L::French));
    done = true;
    // Joining before reading wrong makes sure every worker's last increment is counted.
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
