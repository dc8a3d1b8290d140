#!/usr/bin/env bash
# scripts/check-settings-keys.sh over small source trees: each case is a set of files and whether the check
# must pass; a failing check must name every place of the doubled key.
set -uo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME EXPECT(pass|fail) EXPECTED-OUTPUT-LINES… -- FILE CONTENT [FILE CONTENT …]
run_case() {
  local name="$1" expect="$2"
  shift 2
  local wanted=()
  while [ "$1" != "--" ]; do wanted+=("$1"); shift; done
  shift
  local tree="$work/$name"
  mkdir -p "$tree"
  while [ $# -gt 0 ]; do
    mkdir -p "$(dirname "$tree/$1")"
    printf '%s\n' "$2" >"$tree/$1"
    shift 2
  done
  local output status
  output="$("$check" "$tree" 2>&1)"
  status=$?
  if { [ "$expect" = pass ] && [ $status -ne 0 ]; } || { [ "$expect" = fail ] && [ $status -eq 0 ]; }; then
    echo "FAIL $name: expected the check to $expect, it exited $status:"
    echo "$output"
    failures=$((failures + 1))
  fi
  for line in "${wanted[@]}"; do
    if ! grep -qF -- "$line" <<<"$output"; then
      echo "FAIL $name: output lacks \"$line\":"
      echo "$output"
      failures=$((failures + 1))
    fi
  done
}

run_case onePlaceEach pass -- \
  a/Owner.h 'static inline const QString shownKey = QStringLiteral("lexo.practice.showHands");' \
  b/Keys.h 'inline const QString order = QStringLiteral("lexo.practice.wordOrder");'
run_case dottedKeyInTwoFiles fail '"lexo.practice.showItemsList"' 'a/Preferences.h:2' 'b/ViewModel.h:1' -- \
  a/Preferences.h $'// The page\'s switches.\nstatic inline const QString listKey = QStringLiteral("lexo.practice.showItemsList");' \
  b/ViewModel.h 'static inline const QString listKey = QStringLiteral("lexo.practice.showItemsList");'
run_case twiceInOneFile fail '"lexo.listening.lastUnitId"' -- \
  a/Player.cpp $'const QString k = QStringLiteral("lexo.listening.lastUnitId");\nd.setValue(u"lexo.listening.lastUnitId", id);'
run_case camelKeyTwice fail '"LexoFloatingTranslatorPinned"' -- \
  a/Pin.h 'static inline const QString pinnedKey = QStringLiteral("LexoFloatingTranslatorPinned");' \
  b/Panel.cpp 'defaults.boolValue(QStringLiteral("LexoFloatingTranslatorPinned"));'
run_case keyPrefixTwice fail '"lexo.hotkeys."' -- \
  a/HotKeys.cpp 'return u"lexo.hotkeys." + name;' \
  b/Recorder.qml 'readonly property string prefix: "lexo.hotkeys."'
run_case commentsMayQuoteAKey pass -- \
  a/Owner.h $'// Stored under "lexo.practice.keySound".\nstatic inline const QString keySoundKey = QStringLiteral("lexo.practice.keySound");' \
  b/View.qml $'    // Follows "lexo.practice.keySound".\n    x: 1 // and "lexo.practice.keySound" again' \
  c/Doc.cpp $'/* The key\n * "lexo.practice.keySound" */'
run_case typeNamesAndLogCategoriesAreNoKeys pass -- \
  a/LexoRegion.h $'enum class LexoRegion { intl, cn };\nstatic constexpr std::u16string_view name = u"LexoRegion";' \
  b/Config.cpp 'sources.bundleString(key("LexoRegion"));' \
  c/Log.cpp $'Q_LOGGING_CATEGORY(lexoApp, "lexo.app")\nQ_LOGGING_CATEGORY(lcText, "lexo.app")'
run_case testsMaySpellKeysOut pass -- \
  a/Owner.h 'static inline const QString handsKey = QStringLiteral("lexo.practice.showHands");' \
  tests/OwnerTest.cpp 'EXPECT_TRUE(defaults.contains(QStringLiteral("lexo.practice.showHands")));'

# The repository itself holds every key once.
if ! "$check"; then
  echo "FAIL repository: a settings key is declared twice"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
