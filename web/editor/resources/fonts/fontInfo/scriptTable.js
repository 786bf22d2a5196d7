// The writing systems a font is scored against, in tie-breaking order, and the ranges tried when none
// qualifies. Ranges are inclusive code points.

const script = (id, label, detail, sample, ranges, required) => ({ id, label, detail, sample, ranges, required });

const JAPANESE_DETAIL = 'あいうえおかきくけこ日人年';
const HAN = [[13312, 19903], [19968, 40959]];

export const SCRIPTS = [
  script('japanese', 'Japanese', JAPANESE_DETAIL, 'あいうえおかきくけこさしすせそアイウエオカキクケコ日本語人年月',
    [[12352, 12447], [12448, 12543], ...HAN], JAPANESE_DETAIL),
  script('han', 'Han', '日月人山川水火木金土', '日月人山川水火木金土天地上下中大小口目手', HAN),
  script('hangul', 'Hangul', '가나다라마바사아자차', '가나다라마바사아자차카타파하한글국어', [[44032, 55215]]),
  script('hiragana', 'Hiragana', 'あいうえおかきくけこ', 'あいうえおかきくけこさしすせそたちつてと', [[12352, 12447]]),
  script('katakana', 'Katakana', 'アイウエオカキクケコ', 'アイウエオカキクケコサシスセソタチツテト', [[12448, 12543]]),
  script('arabic', 'Arabic', 'ابتثجحخدذرزسش', 'ابتثجحخدذرزسشصضطظعغفقكلمنهوي', [[1536, 1791], [1872, 1919], [2208, 2303]]),
  script('devanagari', 'Devanagari', 'अआइईउऊएऐओऔ', 'अआइईउऊएऐओऔकखगघचछजझटठडढणतथदधनपफबभमयरलवशषसह', [[2304, 2431]]),
  script('bengali', 'Bengali', 'অআইঈউঊএঐওঔ', 'অআইঈউঊএঐওঔকখগঘঙচছজঝঞটঠডঢণতথদধনপফবভমযরলশষসহ', [[2432, 2559]]),
  script('tamil', 'Tamil', 'அஆஇஈஉஊஎஏஐஒ', 'அஆஇஈஉஊஎஏஐஒகஙசஞடணதநபமயரலவழளறன', [[2944, 3071]]),
  script('thai', 'Thai', 'กขฃคฅฆงจฉชซฌญ', 'กขฃคฅฆงจฉชซฌญฎฏฐฑฒณดตถทธนบปผฝพฟภมยรลวศษสหฬอฮ', [[3584, 3711]]),
  script('hebrew', 'Hebrew', 'אבגדהוזחטיכלמ', 'אבגדהוזחטיכלמנסעפצקרשת', [[1424, 1535]]),
  script('ethiopic', 'Ethiopic', 'ሀሁሂሃሄህሆለሉሊ', 'ሀሁሂሃሄህሆለሉሊላሌልሎመሙሚማሜምሞ', [[4608, 4991]]),
  script('khmer', 'Khmer', 'កខគឃងចឆជឈញ', 'កខគឃងចឆជឈញដឋឌឍណតថទធនបផពភមយរលវសហឡអ', [[6016, 6143]]),
  script('georgian', 'Georgian', 'აბგდევზთიკლმ', 'აბგდევზთიკლმნოპჟრსტუფქღყშჩცძწჭხჯჰ', [[4256, 4351], [11520, 11567]]),
  script('armenian', 'Armenian', 'ԱԲԳԴԵԶԷԸԹԺ', 'ԱԲԳԴԵԶԷԸԹԺԻԼԽԾԿՀՁՂՃՄ աբգդեզէըթժիլխծկհձղճմ', [[1328, 1423]]),
  script('greek', 'Greek', 'ΑΒΓΔΕΖΗΘΙΚΛΜ', 'ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ αβγδεζηθικλμνξοπρστυφχψω', [[880, 1023]]),
  script('cyrillic', 'Cyrillic', 'АБВГДЕЖЗИЙКЛМ', 'АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЭЮЯ абвгдежзийклмнопрстуфхцчшщэюя',
    [[1024, 1279], [1280, 1327]]),
  script('latin', 'Latin', 'ABCDEFGHIJKLM',
    'ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 .,:;!?-_()[]{}@#&%+*/',
    [[32, 127], [160, 591], [7680, 7935]]),
];

const range = (id, label, start, end, symbol = false) => ({ id, label, ranges: [[start, end]], symbol });

export const FALLBACK_RANGES = [
  range('gujarati', 'Gujarati', 2688, 2815),
  range('gurmukhi', 'Gurmukhi', 2560, 2687),
  range('telugu', 'Telugu', 3072, 3199),
  range('kannada', 'Kannada', 3200, 3327),
  range('malayalam', 'Malayalam', 3328, 3455),
  range('lao', 'Lao', 3712, 3839),
  range('sinhala', 'Sinhala', 3456, 3583),
  range('khmer', 'Khmer', 6016, 6143),
  range('emoji', 'Emoji', 127744, 129791, true),
  range('arrows', 'Arrows', 8592, 8703, true),
  range('math', 'Math Symbols', 8704, 8959, true),
  range('geometric', 'Geometric Shapes', 9632, 9727, true),
  range('miscSymbols', 'Misc Symbols', 9728, 9983, true),
  range('dingbats', 'Dingbats', 9984, 10175, true),
];

export const FALLBACK_PREVIEW = { text: 'Aa 123', glyphs: ['A', 'a', 'B', 'b', '1', '2', '3', '&', '@', '#', '!', '?'] };
