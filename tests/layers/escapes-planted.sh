#!/usr/bin/env bash
# escapes-planted.sh CHECK SCRATCH - the escape check refuses "\e" and "\033" planted in a scratch
# tree, and passes "\x1b" and a doubled backslash.
set -u
check=$1 scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch/engine" || exit 2
ok='const char *a = "\x1b[0m"; const char *b = "\\e";'
printf '%s\n' "$ok" > "$scratch/engine/ok.cpp"
"$check" "$scratch" >/dev/null || { echo "the check refused a tree without a wrong escape"; exit 1; }
for bad in 'const char *t = "\e[0m";' 'const char *t = "\033[0m";'; do
  printf '%s\n' "$bad" > "$scratch/engine/bad.cpp"
  if "$check" "$scratch" >/dev/null 2>&1; then echo "not caught: $bad"; exit 1; fi
done
echo "planted escapes caught"
