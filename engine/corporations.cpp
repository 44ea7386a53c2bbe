// corporations.cpp - corporation ids and names, the chief executive test, and dissolution.
#include "engine/corporations.h"

#include <cstdio>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"

uint16_t CorpKey(uint16_t n) { return n >= CorpIdBase ? n : static_cast<uint16_t>(CorpIdBase + n); }

bool IsCorpId(uint16_t id) { return id > CorpIdBase && id <= CorpIdTop; }

namespace {

bool LoadCorp(uint16_t id, CorpRecord *corp) {
    return CorpFile.AcqEQ(corp, &id, CorKeyCorpID) != 0;
}

} // namespace

bool CorpExists(uint16_t corp) {
    CorpRecord rec;
    return LoadCorp(CorpKey(corp), &rec);
}

const char *CorpName(uint16_t corp) {
    CorpRecord rec;
    char *text = ScratchAlloc(sizeof rec.CorpName + 24);
    if (LoadCorp(CorpKey(corp), &rec)) {
        snprintf(text, sizeof rec.CorpName, "%s", rec.CorpName);
    } else {
        snprintf(text, sizeof rec.CorpName + 24, "Unknown corp #%u", static_cast<unsigned>(corp));
    }
    return text;
}

bool IsCorpCEO() {
    const PlayerRecord &me = CurrentPlayer();
    CorpRecord rec;
    return me.MemberOfCorp != 0 && LoadCorp(me.MemberOfCorp, &rec) && rec.CEO == me.GameID;
}

std::vector<uint16_t> CorpMembers(uint16_t corpId) {
    std::vector<uint16_t> members;
    PlayerRecord p;
    bool found = PlayerFile.AcqEQ(&p, &corpId, PlyKeyCorp) != 0;
    while (found && p.MemberOfCorp == corpId) {
        members.push_back(p.GameID);
        found = PlayerFile.QueryNext() && PlayerFile.GetCurrent(&p, PlyKeyCorp);
    }
    return members;
}

namespace {

// The sweep over sectors, planets and ships lets the other channels run every 15 records.
struct SweepPacer {
    int visited = 0;
    void Step() {
        if (++visited >= 15) {
            visited = 0;
            GameYield();
        }
    }
};

void ReleaseMembers(uint16_t corpId) {
    // The member numbers are gathered first: clearing a membership moves the record in the very
    // key that a walk would follow, and a member in the game keeps his file record until he
    // leaves, so walking and changing at once would skip members or visit one for ever.
    std::vector<uint16_t> members = CorpMembers(corpId);
    uint16_t me = CurrentPlayer().GameID;
    for (size_t i = 0; i < members.size(); ++i) {
        if (i > 0) GameYield();
        uint16_t n = members[i];
        if (n == me) continue;                     // the caller settles his own record
        PlayerRecord buf;
        PlayerRecord *found = FindPlayer(n, &buf);
        if (found == nullptr) continue;
        PlayerRecord p = *found;
        RefreshPlayer(&p);
        if (p.MemberOfCorp != corpId) continue;   // left while the others were handled
        p.MemberOfCorp = 0;
        SavePlayer(&p, 0);
    }
}

void ReleaseSectors(uint16_t corpId, SweepPacer &pace) {
    for (unsigned n = 1; n <= Cfg.Sectors; ++n) {
        SectorRecord s;
        ReadSector(static_cast<uint16_t>(n), &s);
        bool changed = false;
        if (s.FightOwnerID == corpId) {
            s.FightOwnerID = IdRogueMercs;
            s.FighterMode = FighterOffensive;
            changed = true;
        }
        if (s.MineOwnerID == corpId) {
            s.MineOwnerID = IdRogueMercs;
            changed = true;
        }
        if (changed) WriteSector(&s, 0);
        pace.Step();
    }
}

void ReleasePlanets(uint16_t corpId, SweepPacer &pace) {
    for (unsigned n = 1; n <= Cfg.Planets; ++n) {
        PlanetRecord p;
        LoadPlanet(static_cast<uint16_t>(n), &p);
        if (p.OwnerID == corpId) {
            p.OwnerID = 0;
            SavePlanet(&p);
        }
        pace.Step();
    }
}

void ReleaseShips(uint16_t corpId, SweepPacer &pace) {
    for (unsigned n = 1; n <= Cfg.Ships; ++n) {
        ShipRecord s;
        LoadShip(static_cast<uint16_t>(n), &s);
        if (s.OwnerID == corpId) {
            uint16_t pilot = ShipInfo != nullptr ? ShipInfo[n].ShipPilot : 0;
            s.OwnerID = pilot != 0 ? pilot : IdSpacePirates;
            SaveShip(&s, 0);
        }
        pace.Step();
    }
}

} // namespace

void ReleaseDeployedTo(uint16_t owner) {
    SweepPacer pace;
    ReleaseSectors(owner, pace);
}

void DissolveCorp(uint16_t corpId) {
    corpId = CorpKey(corpId);
    ReleaseMembers(corpId);
    SweepPacer pace;
    ReleaseSectors(corpId, pace);
    ReleasePlanets(corpId, pace);
    ReleaseShips(corpId, pace);
}
