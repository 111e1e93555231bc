// The picture window's texts, each with its text in the nine other languages.
#include "app/language/PictureWindowTexts.h"

namespace {

// Columns in InterfaceLanguage order without English: German, Italian, Russian, Spanish, French,
// Japanese, Portuguese, Chinese, Korean.
constexpr TranslationEntry kTexts[] = {
    {u"Decoding the picture...",
     {u"Das Bild wird decodiert...", u"Decodifica dell'immagine...", u"Декодирование изображения...",
      u"Decodificando la imagen...", u"Décodage de l'image...", u"画像をデコードしています...",
      u"A descodificar a imagem...", u"正在解码图片...", u"이미지를 디코딩하는 중..."}},
    {u"The picture decoder %1 cannot be started: %2.",
     {u"Der Bilddecoder %1 kann nicht gestartet werden: %2.", u"Impossibile avviare il decodificatore di immagini %1: %2.",
      u"Не удаётся запустить декодер изображений %1: %2.", u"No se puede iniciar el decodificador de imágenes %1: %2.",
      u"Le décodeur d'images %1 ne peut pas être lancé: %2.", u"画像デコーダー %1 を起動できません: %2。",
      u"Não é possível iniciar o descodificador de imagens %1: %2.", u"无法启动图片解码器 %1：%2。",
      u"이미지 디코더 %1을(를) 시작할 수 없습니다: %2."}},
    {u"The decoder ended on signal %1 (%2).",
     {u"Der Decoder wurde durch Signal %1 (%2) beendet.", u"Il decodificatore è terminato con il segnale %1 (%2).",
      u"Декодер завершился по сигналу %1 (%2).", u"El decodificador terminó con la señal %1 (%2).",
      u"Le décodeur s'est arrêté sur le signal %1 (%2).", u"デコーダーはシグナル %1 (%2) で終了しました。",
      u"O descodificador terminou com o sinal %1 (%2).", u"解码器因信号 %1 (%2) 而终止。",
      u"디코더가 시그널 %1 (%2)(으)로 종료되었습니다."}},
    {u"The decoder was stopped by its CPU time limit of %1 s (signal %2).",
     {u"Der Decoder wurde von seiner CPU-Zeitgrenze von %1 s angehalten (Signal %2).",
      u"Il decodificatore è stato fermato dal suo limite di tempo CPU di %1 s (segnale %2).",
      u"Декодер остановлен по лимиту процессорного времени %1 с (сигнал %2).",
      u"El decodificador se detuvo por su límite de tiempo de CPU de %1 s (señal %2).",
      u"Le décodeur a été arrêté par sa limite de temps processeur de %1 s (signal %2).",
      u"デコーダーは CPU 時間の上限 %1 秒で停止されました (シグナル %2)。",
      u"O descodificador foi parado pelo seu limite de tempo de CPU de %1 s (sinal %2).",
      u"解码器因达到 %1 秒的 CPU 时间限制而被停止（信号 %2）。", u"디코더가 CPU 시간 제한 %1초에 걸려 중지되었습니다(시그널 %2)."}},
    {u"The decoder took longer than %1 s and was stopped.",
     {u"Der Decoder brauchte länger als %1 s und wurde angehalten.",
      u"Il decodificatore ha impiegato più di %1 s ed è stato fermato.", u"Декодер работал дольше %1 с и был остановлен.",
      u"El decodificador tardó más de %1 s y se detuvo.", u"Le décodeur a pris plus de %1 s et a été arrêté.",
      u"デコーダーは %1 秒を超えたため停止されました。", u"O descodificador demorou mais de %1 s e foi parado.",
      u"解码器用时超过 %1 秒，已被停止。", u"디코더가 %1초 넘게 걸려 중지되었습니다."}},
    {u"The decoder ended with code %1.",
     {u"Der Decoder endete mit Code %1.", u"Il decodificatore è terminato con il codice %1.",
      u"Декодер завершился с кодом %1.", u"El decodificador terminó con el código %1.",
      u"Le décodeur s'est terminé avec le code %1.", u"デコーダーはコード %1 で終了しました。",
      u"O descodificador terminou com o código %1.", u"解码器以代码 %1 退出。", u"디코더가 코드 %1(으)로 종료되었습니다."}},
    {u"The decoder wrote more than a picture.",
     {u"Der Decoder hat mehr als ein Bild ausgegeben.", u"Il decodificatore ha scritto più di un'immagine.",
      u"Декодер выдал больше данных, чем содержит изображение.", u"El decodificador escribió más que una imagen.",
      u"Le décodeur a écrit plus qu'une image.", u"デコーダーが画像より多くのデータを書き出しました。",
      u"O descodificador escreveu mais do que uma imagem.", u"解码器输出的数据多于一张图片。",
      u"디코더가 이미지보다 많은 데이터를 출력했습니다."}},
    {u"The decoder's output is not a picture.",
     {u"Die Ausgabe des Decoders ist kein Bild.", u"L'output del decodificatore non è un'immagine.",
      u"Вывод декодера не является изображением.", u"La salida del decodificador no es una imagen.",
      u"La sortie du décodeur n'est pas une image.", u"デコーダーの出力は画像ではありません。",
      u"A saída do descodificador não é uma imagem.", u"解码器的输出不是图片。", u"디코더의 출력이 이미지가 아닙니다."}},
};

} // namespace

// The span covers the whole static table, so it stays valid for the program's life and its length
// follows the table without a separate count. A new text needs only a new row here, with its nine
// translations in the column order above and the same %1 and %2 markers as its English text.
std::span<const TranslationEntry> pictureWindowTexts() { return kTexts; }
