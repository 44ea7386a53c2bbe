// btrieve.h - CBtrieveFile: the game's small class over the host's record manager (dfa calls).
//
// One object per data file, shared by every channel: one current position and one record
// buffer (the host file block's own). Every operation that touches the file first makes the
// object's block current. A null record pointer means the block's own buffer, which is valid only
// until the next call on the file or the next yield; game code reads into its own records.
// A scan that yields between records keeps its place with Abs() before the yield and GetAbs()
// with the same key number after it, because another channel may have used the object meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct dfablk;

class CBtrieveFile {
public:
    constexpr CBtrieveFile() = default;
    CBtrieveFile(const char *name, unsigned reclen) { Open(name, reclen); }
    explicit CBtrieveFile(dfablk *blk) { Attach(blk); }

    void Clear() { pRec = nullptr; Owner = 0; pFile = nullptr; }
    // Opens the file; the record manager stops the program with a text naming the file when it
    // is missing or its record length differs.
    void Open(const char *name, unsigned reclen);
    void Attach(dfablk *blk);               // an already open block, not closed by this object
    void Close();
    bool IsOpen() const { return pFile != nullptr; }
    char *Buffer() const { return pRec; }   // the block's own record buffer
    dfablk *Block() const { return pFile; }

    void SetBlk() const;
    int Update(const void *rec) const;      // rewrite the record at the current position
    int UpdateV(const void *rec, unsigned len) const;
    int Insert(const void *rec) const;
    int InsertV(const void *rec, unsigned len) const;
    int Delete() const;                     // delete the record at the current position
    void Mode(int mode) const;              // without making the file current
    unsigned LastLen() const;

    // Record and position: get equal / greater or equal on key keyno. Result 1 found, 0 not.
    int AcqEQ(void *rec, const void *key, int keyno) const;
    int AcqGE(void *rec, const void *key, int keyno) const;
    // Key only: move the position without reading a record.
    int QueryEQ(const void *key, int keyno) const;
    int QueryGE(const void *key, int keyno) const;
    int QueryFirst(int keyno) const;
    int QueryLast(int keyno) const;
    int QueryNext() const;
    int QueryPrev() const;
    // The whole record at the current key position.
    int GetCurrent(void *rec, int keyno) const;
    // The next / previous record in key keyno: QueryNext / QueryPrev, then GetCurrent.
    int AcqNext(void *rec, int keyno) const;
    int AcqPrev(void *rec, int keyno) const;
    int32_t CountRec() const;
    // Every record in the order stored, handed to each(const void *rec) in one read; the position
    // and the buffer stay as they were, and each uses no data file (dfaReadEach).
    template <typename F>
    int32_t ForEach(F &&each) const
    {
        using Each = std::remove_reference_t<F>;
        return ReadEach([](void *arg, const void *rec) { (*static_cast<Each *>(arg))(rec); }, &each);
    }
    int32_t Abs() const;                    // physical position of the current record
    int GetAbs(void *rec, int32_t pos, int keyno) const;   // back to a position saved with Abs
    int AcqAbs(void *rec, int32_t pos, int keyno) const;

private:
    int32_t ReadEach(void (*each)(void *arg, const void *rec), void *arg) const;
    char *pRec = nullptr;   // the host block's record buffer
    uint16_t Owner = 0;     // 1 when this object opened the file and closes it
    dfablk *pFile = nullptr;
};

// Reads of the files that share one read transaction per file while it stands (a walk over many
// records). Pause() before every yield and Resume() after it: the transaction never spans a yield.
// A write on one of the files ends that file's transaction first and is on file when it returns.
class ReadTogether {
public:
    ReadTogether(const CBtrieveFile &a, const CBtrieveFile &b) : files{&a, &b} { Resume(); }
    ~ReadTogether() { Pause(); }
    ReadTogether(const ReadTogether &) = delete;
    ReadTogether &operator=(const ReadTogether &) = delete;
    void Pause() const { Mark(0); }
    void Resume() const { Mark(1); }

private:
    void Mark(int on) const;
    const CBtrieveFile *files[2];
};

// The data files, opened by the shared start-up and closed at shutdown. RumourFile (QRNZVGRM.DAT)
// is opened and closed by the tavern.
extern CBtrieveFile MessagesFile;   // QRNZVMES.DAT
extern CBtrieveFile PlayerFile;     // QRNZVPLY.DAT
extern CBtrieveFile PlanetFile;     // QRNZVPLN.DAT
extern CBtrieveFile ShipFile;       // QRNZVSHP.DAT
extern CBtrieveFile CorpFile;       // QRNZVCOR.DAT
extern CBtrieveFile PortFile;       // QRNZVPOR.DAT
extern CBtrieveFile AlienFile;      // QRNZVALI.DAT
extern CBtrieveFile FerrengiFile;   // QRNZVFER.DAT
extern CBtrieveFile RumourFile;     // QRNZVGRM.DAT

// A text key value: the text copied into a zero-filled temporary of the key's length (at most
// length-1 characters), so that a longer text is never compared past the field.
const char *KeyText(const char *text, size_t length);
