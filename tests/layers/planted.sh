#!/usr/bin/env bash
# planted.sh CHECK SCRATCH - plants one backward include at a time in a small scratch tree and
# expects the layer check to name it; the same tree without the plant must pass.
set -u
check=$1 scratch=$2
fail=0
# file of the plant | what it includes
plants=(
  "host/server/x.cpp|engine/records.h"
  "host/h.h|places/port/trading.h"
  "engine/rules.cpp|engine/online/session.h"
  "engine/rules.h|places/port/trading.h"
  "engine/rules.cpp|sysop/editor.h"
  "engine/online/menu.cpp|places/port/trading.h"
  "engine/online/menu.cpp|maint/maint.h"
  "places/port/x.cpp|maint/maint.h"
  "sysop/x.cpp|maint/maint.h"
  "maint/x.cpp|engine/online/session.h"
  "maint/x.cpp|places/port/trading.h"
)
fresh() {
  rm -rf "$scratch" && mkdir -p "$scratch"/{host/server,engine/online,places/port,sysop,maint}
  echo '#include "host/hmodule.h"' > "$scratch/engine/rules.cpp"
  echo '#include "engine/records.h"' > "$scratch/engine/online/menu.cpp"
  echo '#include "engine/online/session.h"' > "$scratch/places/port/x.cpp"
  echo '#include "engine/outgoing.h"' > "$scratch/sysop/x.cpp"
  echo '#include "engine/access.h"' > "$scratch/maint/x.cpp"
}
fresh
if ! "$check" "$scratch" >/dev/null; then echo "FAIL: the clean scratch tree was refused"; fail=1; fi
for p in "${plants[@]}"; do
  file=${p%%|*} inc=${p#*|}
  fresh
  printf '#include "%s"\n' "$inc" >> "$scratch/$file"
  out=$("$check" "$scratch" 2>&1); rc=$?
  if [ $rc -ne 1 ] || ! grep -q "$file" <<<"$out"; then
    echo "FAIL: $file including $inc was not caught (exit $rc): $out"; fail=1
  fi
done
rm -rf "$scratch"
[ $fail -eq 0 ] && echo "every planted backward include was caught"
exit $fail
