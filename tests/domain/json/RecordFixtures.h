#pragma once

// Record JSON as the server sends it, shared by the record tests and the JSON text table.
namespace lexo::test::fixtures {

inline constexpr char groupJson[] = R"({"id":"g1","name":"默认","color":"#fff","isFolder":false,"isSystem":true,)"
                                    R"("sortOrder":2,"createdAt":"2024-01-01T00:00:00Z","updatedAt":"not a date"})";

inline constexpr char wordJson[] = R"({"id":"w1","content":"run","contentType":"word","detailReady":true,)"
                                   R"("createdAt":"c","updatedAt":"u"})";

inline constexpr char favoriteJson[]
    = R"({"category":"c","color":"blue","createdAt":"any text","id":"g","isFolder":false,)"
      R"("name":"n","sortOrder":2,"updatedAt":"2024"})";

inline constexpr char settingsJson[]
    = R"({"audio":{"pitch":0,"speechRate":1,"voiceId":"en-US-Neural2-C","volume":0.8},)"
      R"("learning":{"autoPlayAfterTranslation":true,"autoPlaySentence":false,"autoPlayWord":true,)"
      R"("autoSaveTranslations":false,"cardTagPrefs":[],"dailyNewWordsTarget":20,)"
      R"("dailyReviewWordsTarget":40.5,"enablePeekingMode":false,"playAllSentences":true},)"
      R"("profile":{"nativeLanguage":"zh"},"extra":{"ignored":true}})";

inline constexpr char createJson[]
    = R"({"shareId":"s","token":"t","url":"https://x/share/abcdefgh","shareText":"口令"})";

inline constexpr char previewJson[] = R"({"library":{"name":"n","wordCount":12},"owner":{"displayName":"o"},)"
                                      R"("viewerState":{"isAuthenticated":true},"words":[]})";

inline constexpr char mineItemJson[] = R"({"shareId":"s","token":"t","url":"u","libraryName":"l","status":"paused",)"
                                       R"("viewCount":0,"importCount":2.5,"createdAt":"whenever"})";

inline constexpr char resultJson[]
    = R"({"content":"run","partOfSpeech":"v.","pronunciation":"","source":"ai","translation":"跑","word":"run"})";

inline constexpr char wireJson[]
    = R"({"clientCreatedAt":1714550400123,"clientId":"C1","id":"s1","serverCreatedAt":1.5,)"
      R"("source":"text","synced":true,"translation":"跑","updatedAt":2,"word":"run"})";

inline constexpr char payloadJson[]
    = R"({"clientCreatedAt":1714550400123,"clientId":"C1","entryPoint":"main","platform":"mac",)"
      R"("source":"voice","synced":true,"translation":"跑","word":"run"})";

inline constexpr char unitJson[]
    = R"({"content":"run","createdAt":"yesterday-ish","id":"u1","primaryTranslation":"跑","type":"word"})";

} // namespace lexo::test::fixtures
