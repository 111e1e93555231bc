// The translation table: 34 English interface texts, each with its text in the nine other languages.
#include "app/language/TranslationTable.h"

namespace {

// Columns in InterfaceLanguage order without English: German, Italian, Russian, Spanish, French,
// Japanese, Portuguese, Chinese, Korean. "\t" is the tab before a menu item's shortcut.
constexpr std::array<TranslationEntry, kTranslationEntryCount> kTable{{
    // 1
    {u"Language",
     {u"Sprachauswahl", u"Lingua", u"Язык",
      u"Lenguaje", u"Langue", u"インターフェイス言語:",
      u"Idioma", u"语言", u"언어"}},
    // 2
    {u"File",
     {u"Datei", u"File", u"Файл",
      u"Archivo", u"Fichier", u"ファイル",
      u"Ficheiro", u"文件", u"파일"}},
    // 3
    {u"Scan",
     {u"Scannen", u"Scansiona", u"Сканировать",
      u"Explorar", u"Analyser", u"スキャン",
      u"Digitalizar", u"扫描", u"스캔"}},
    // 4
    {u"Recover...",
     {u"Wiederherstellen...", u"Recupera...", u"Восстановить...",
      u"Recuperar...", u"Récupérer...", u"回復...",
      u"Recuperar...", u"恢复...", u"리커버..."}},
    // 5
    {u"Recover",
     {u"Wiederherstellen", u"Recupera", u"Восстановить",
      u"Recuperar", u"Récupérer", u"回復",
      u"Recuperar", u"恢复", u"리커버"}},
    // 6
    {u"Image Preview...",
     {u"Bildvorschau...", u"Anteprima immagine...", u"Предпросмотр изображения...",
      u"Vista preliminar de imagen...", u"Aperçu de l'image...", u"イメージのプレビュー...",
      u"Pré-visualização da imagem...", u"预览...", u"이미지 미리보기..."}},
    // 7
    {u"Preview...",
     {u"Vorschau...", u"Anteprima...", u"Предпросмотр...",
      u"Vista preliminar...", u"Aperçu...", u"イメージのプレビュー...",
      u"Pré-visualização...", u"预览...", u"미리보기..."}},
    // 8
    {u"Preview",
     {u"Vorschau", u"Anteprima", u"Предпросмотр",
      u"Vista preliminar", u"Aperçu", u"イメージのプレビュー",
      u"Pré-visualização", u"预览", u"미리보기"}},
    // 9
    {u"Stop",
     {u"Stop", u"Interrompi", u"Остановить",
      u"Detener", u"Arrêter", u"中止",
      u"Parar", u"停止", u"중지하기"}},
    // 10
    {u"Exit",
     {u"Ausgang", u"Esci", u"Выход",
      u"Salir", u"Quitter", u"終了",
      u"Sair", u"退出", u"나가기"}},
    // 11
    {u"View",
     {u"Ansicht", u"Visualizza", u"Вид",
      u"Ver", u"Afficher", u"表示",
      u"Ver", u"查看", u"보기"}},
    // 12
    {u"Find...\tCtrl+F",
     {u"Suchen...", u"Trova...\tCtrl+F", u"Поиск...\tCtrl+F",
      u"Buscar...\tCtrl+F", u"Rechercher...\tCtrl+F", u"検索...\tCtrl+F",
      u"Localizar...\tCtrl+F", u"查找...\tCtrl+F", u"찾기...\tCtrl+F"}},
    // 13
    {u"Find Next\tF3",
     {u"Weitersuchen", u"Trova successivo\tF3", u"Найти далее\tF3",
      u"Buscar siguiente\tF3", u"Suivant \tF3", u"次を検索\tF3",
      u"Localizar seguinte\tF3", u"查找下一处\tF3", u"다음 찾기\tF3"}},
    // 14
    {u"Help",
     {u"Hilfe", u"  ?  ", u"Справка",
      u"Ayuda", u"Aide", u"ヘルプ",
      u"Ajuda", u"帮助", u"도움"}},
    // 15
    {u"Visit Site",
     {u"Seite besuchen", u"Visita sito", u"Посетить сайт",
      u"Visitar sitio", u"Visiter le site", u"サイトを訪問",
      u"Visitar o site", u"访问网页", u"사이트 방문"}},
    // 16
    {u"About...",
     {u"Über...", u"Informazioni su...", u"О программе...",
      u"Acerca de...", u"A propos...", u"バージョン情報...",
      u"Sobre o programa...", u"关于程序...", u"정보..."}},
    // 17
    {u"About",
     {u"Über", u"Informazioni su", u"О программе",
      u"Acerca de", u"A propos", u"バージョン情報",
      u"Sobre o programa", u"关于程序", u"정보"}},
    // 18
    {u"Find:",
     {u"Suche:", u"Trova:", u"Найти:",
      u"Buscar:", u"Rechercher:", u"検索:",
      u"Localizar:", u"查找:", u"찾기:"}},
    // 19
    {u"Find",
     {u"Suche", u"Trova", u"Найти",
      u"Buscar", u"Rechercher", u"検索",
      u"Localizar", u"查找", u"찾기"}},
    // 20
    {u"Web Site",
     {u"Webseite", u"Sito Web", u"Веб сайт",
      u"Sitio web", u"Site web", u"Webサイト",
      u"Web site", u"网页", u"웹 사이트"}},
    // 21
    {u"Support",
     {u"Unterstützung", u"Supporto", u"Поддержка",
      u"Soporte", u"Support", u"サポート",
      u"Suporte", u"支持", u"지원"}},
    // 22
    {u"Selected files",
     {u"Gewählte Dateien", u"File selezionati", u"Выделено файлов",
      u"Archivos seleccionados", u"Fichiers sélectionnés", u"選択したファイル",
      u"Ficheiros seleccionados", u"选择文件", u"선택한 파일"}},
    // 23
    {u"Name:",
     {u"Name:", u"Nome:", u"Имя:",
      u"Nombre:", u"Nom:", u"名前:",
      u"Nome:", u"名称:", u"이름:"}},
    // 24
    {u"Find",
     {u"Suche", u"Trova", u"Поиск",
      u"Buscar", u"Rechercher", u"検索",
      u"Localizar", u"查找", u"찾기"}},
    // 25
    {u"Created",
     {u"Angelegt", u"Data creazione", u"Дата создания",
      u"Creado", u"Créé", u"作成日時",
      u"Criado", u"创建日期", u"작성 일자"}},
    // 26
    {u"Name",
     {u"Name", u"Nome", u"Имя",
      u"Nombre", u"Nom", u"名前",
      u"Nome", u"名称", u"이름"}},
    // 27
    {u"Path",
     {u"Pfad", u"Percorso", u"Путь",
      u"Ruta", u"Chemin d’accès", u"パス",
      u"Caminho", u"路径", u"진입로"}},
    // 28
    {u"Size",
     {u"Größe", u"Dimensione", u"Размер",
      u"Tamaño", u"Taille", u"サイズ",
      u"Tamanho", u"尺寸", u"사이즈"}},
    // 29
    {u"Modified",
     {u"Verändert", u"Data modifica", u"Изменен",
      u"Modificado", u"Modifié", u"更新日時",
      u"Modificado", u"变更", u"변경되였다"}},
    // 30
    {u"Select logical drive and press Scan button",
     {u"Wählen Sie den Disk und drücken Sie auf Scannen", u"Selezionare un'unità e premere il pulsante Scansiona", u"Выделите логический диск и нажмите кнопку сканировать",
      u"Seleccione la unidad lógica y haga clic en el botón Explorar", u"Sélectionnez un lecteur logique et appuyez sur le bouton Analyser", u"論理ドライブを選択して、[スキャン] ボタンを押してください",
      u"Seleccione uma unidade lógica e prima o botão digitalizar", u"选择逻辑驱动器然后点击扫描按钮", u"논리 드라이브를 선택한후 스캔 단추를 누르십시오"}},
    // 31
    {u"Deleted files",
     {u"Gelöschte Dateien", u"File eliminati", u"Удаленных файлов",
      u"Archivos eliminados", u"Fichiers supprimés", u"削除したファイル",
      u"Ficheiros eliminados", u"已删除文件", u"삭제된 파일"}},
    // 32
    {u"Total files",
     {u"Alle Dateien", u"Totale file", u"Всего файлов",
      u"Total archivos", u"Total de fichiers", u"ファイルの総数",
      u"Total de ficheiros", u"全部文件", u"총 파일"}},
    // 33
    {u"Stopping...",
     {u"Unterbrechung...", u"Interruzione...", u"Остановка...",
      u"Deteniendo...", u"Arrêt en cours...", u"停止中...",
      u"Parar...", u"暂停...", u"정지..."}},
    // 34
    {u"My computer",
     {u"Arbeitsplatz", u"Risorse del computer", u"Мой компьютер",
      u"Mi PC", u"Mon ordinateur", u"マイコンピュータ",
      u"O meu computador", u"我的电脑", u"내 컴푸터"}},
}};

} // namespace

// Returns a view over the constant table in the order it is written, 34 entries from "Language" to
// "My computer". The table lives in static storage, so the span and every view in it stay valid
// for the whole run. Translate walks the whole span on every call without stopping at a match.
// Because of that, the second "Find" entry (24) overrides the first (19) wherever the two differ.
// For example, its Russian column is used instead of entry 19's.
std::span<const TranslationEntry> translationTable() { return kTable; }

// Entries hold no English column, so English is answered from the key and every other language
// from its column. The view points into a string literal, and callers copy it when they need an
// owned string, as Translate does with QString::fromUtf16.
std::u16string_view translationText(const TranslationEntry& entry, InterfaceLanguage language)
{
    // English comes first among the languages and has no column in `texts`. Answering it here
    // keeps the subtraction below from ever running for it.
    if (language == InterfaceLanguage::English)
        return entry.key;
    // The column index is the language's value minus one, because English takes no column. A
    // language of value 1 reads column 0, which is German in the table's order, and value 9 reads
    // column 8, which is Korean. std::array::at checks the index and throws std::out_of_range
    // beyond the nine columns; a value of 10, for example, gives index 9, which equals the size.
    return entry.texts.at(static_cast<std::size_t>(language) - 1);
}
