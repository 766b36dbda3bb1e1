/*
 * Loads the sets dictionary: Load hands the file to Read through bin::ReadReportingDamage, and
 * Read clears, checks the magic and the stored length, then reads the multiset tree.
 */
#include "dictionary/Setdict.h"

#include <utility>

#include "dictionary/BinaryIo.h"
#include "dictionary/Lang.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"

namespace sc {

void SetDictionary::Clear()
{
    length_ = 0;
    tree_.Clear();
}

void SetDictionary::Swap(SetDictionary& other) noexcept
{
    std::swap(length_, other.length_);
    tree_.Swap(other.tree_);
}

void SetDictionary::Load(const mn::mstring& path)
{
    bin::ReadReportingDamage(path, [this](mn::rfile& f) { Read(f); });
}

void SetDictionary::Read(mn::rfile& f)
{
    Clear();
    bin::ReadMagic(f, Magic, FormerMagic);
    const uint32_t length = bin::ReadCheckedU32(f);
    // No stored multiset is longer than a word can be.
    if (length > Dictionary::MaxDepth)
        throw mn::corruptfile_ex();
    tree_.Read(f);
    // Set only after the tree is read, so a throw leaves Length() at the 0 that Clear gave it.
    length_ = length;
}

} // namespace sc
