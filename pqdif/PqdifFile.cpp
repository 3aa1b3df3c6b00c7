#include "pqdif/PqdifFile.h"

#include "pqdif/PqdifPhysical.h"

#include "common/PipeInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <stdio.h>
#include <unistd.h>

const CPQDIF_Factory theFactory;
const CPQDIF_Info theInfo;

CPQDIF_PC_FlatFile::CPQDIF_PC_FlatFile() = default;
CPQDIF_PC_FlatFile::~CPQDIF_PC_FlatFile() = default;

void CPQDIF_PC_FlatFile::SetFileName(const char *fileName)
{
    m_fileName = fileName ? fileName : "";
}

namespace {
const char kOutOfMemory[] = "Not enough memory to read the file.";
const char kTooLarge[] = "The file is larger than the format allows.";
// The file comes in pieces of this size, with a look at the cancel between them.
constexpr size_t kReadPiece = size_t(16) << 20;
// Offsets are signed 32-bit: no file of the format is longer.
constexpr size_t kMaxFileSize = 0x7FFFFFFFu;
}

void CPQDIF_PC_FlatFile::clear()
{
    m_records.clear();
    m_damaged.clear();
    m_error.clear();
    m_wasCancelled = false;
    m_mayEndEarly = false;
}

bool CPQDIF_PC_FlatFile::cancelled()
{
    if (m_cancelled && m_cancelled()) {
        m_wasCancelled = true;
        m_error = pqdif::kReadCancelled;
    }
    return m_wasCancelled;
}

bool CPQDIF_PC_FlatFile::ReadHeaders()
{
    clear();
    // A file image of up to 2 GiB, and compressed bodies that may inflate to a
    // thousand times their size, can exhaust memory: that is a failure to read,
    // not an exception through the caller.
    try {
        return readFromDisk();
    } catch (const std::bad_alloc &) {
        m_records.clear();
        m_damaged.clear();
        m_error = kOutOfMemory;
        return false;
    }
}

bool CPQDIF_PC_FlatFile::readFromDisk()
{
    // A pipe's open would wait for its writer out of the cancel's reach: it
    // is opened without waiting, and read in waits that ask the cancel.
    PipeInput input;
    if (!input.open(m_fileName.c_str())) {
        m_error = "Cannot open the file: " + std::string(std::strerror(input.error())) + ".";
        return false;
    }
    if (input.isStream())
        return readStream(input);
    // Closed on every way out, an allocation failure included.
    const int fd = input.release();
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(::fdopen(fd, "rb"), &std::fclose);
    std::FILE *f = file.get();
    if (!f) {
        m_error = "Cannot open the file: " + std::string(std::strerror(errno)) + ".";
        ::close(fd);
        return false;
    }
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok && static_cast<unsigned long>(size) > kMaxFileSize) {
        m_error = kTooLarge;
        return false;
    }
    std::shared_ptr<pqdif::Buffer> image;
    if (ok) {
        image = std::make_shared<pqdif::Buffer>(static_cast<size_t>(size));
        for (size_t done = 0; ok && done < image->size(); done += kReadPiece) {
            if (cancelled())
                return false;
            const size_t piece = std::min(kReadPiece, image->size() - done);
            ok = std::fread(image->data() + done, 1, piece, f) == piece;
        }
    }
    file.reset();
    if (!ok) {
        m_error = "Cannot read the file.";
        return false;
    }
    return readImage(std::move(image));
}

bool CPQDIF_PC_FlatFile::readStream(PipeInput &input)
{
    // The bytes as they come, in blocks; the image is made once the writer
    // has closed its end. Links may then point anywhere, as in a file. A
    // writer that has not come yet, or pauses, is waited for with the
    // cancel asked all along.
    struct Block
    {
        std::unique_ptr<uint8_t[]> bytes;
        size_t used = 0;
    };
    std::vector<Block> blocks;
    size_t total = 0;
    for (;;) {
        if (cancelled())
            return false;
        if (blocks.empty() || blocks.back().used == kReadPiece) {
            blocks.push_back(Block());
            blocks.back().bytes.reset(new uint8_t[kReadPiece]);
        }
        Block &block = blocks.back();
        size_t got = 0;
        const PipeInput::Status status =
            input.read(block.bytes.get() + block.used, kReadPiece - block.used, &got, [this]() { return cancelled(); });
        if (status == PipeInput::Status::End)
            break;
        if (status == PipeInput::Status::Cancelled)
            return false;
        if (status == PipeInput::Status::Failed) {
            m_error = "Cannot read the file: " + std::string(std::strerror(input.error())) + ".";
            return false;
        }
        block.used += got;
        total += got;
        if (total > kMaxFileSize) {
            m_error = kTooLarge;
            return false;
        }
    }
    input.close();
    auto image = std::make_shared<pqdif::Buffer>(total);
    size_t done = 0;
    for (Block &block : blocks) {
        if (block.used > 0)
            std::memcpy(image->data() + done, block.bytes.get(), block.used);
        done += block.used;
        block.bytes.reset();
    }
    blocks.clear();
    return readImage(std::move(image));
}

bool CPQDIF_PC_FlatFile::ReadHeadersFromMemory(const uint8_t *data, size_t size)
{
    clear();
    try {
        auto image = std::make_shared<pqdif::Buffer>(size);
        if (size > 0)
            std::memcpy(image->data(), data, size);
        return readImage(std::move(image));
    } catch (const std::bad_alloc &) {
        m_records.clear();
        m_damaged.clear();
        m_error = kOutOfMemory;
        return false;
    }
}

bool CPQDIF_PC_FlatFile::readImage(std::shared_ptr<const pqdif::Buffer> image)
{
    pqdif::FileContents contents;
    const bool read = pqdif::readFile(std::move(image), contents, m_error, [this]() { return cancelled(); });
    // A damaged container fails the reading, and is told.
    m_damaged = std::move(contents.damaged);
    if (!read)
        return false;
    m_compressionStyle = contents.compressionStyle;
    m_compressionAlgorithm = contents.compressionAlgorithm;
    m_mayEndEarly = contents.mayEndEarly;
    m_records.reserve(contents.records.size());
    for (auto &stored : contents.records) {
        const PqdifGuid type = stored->header.type;
        std::shared_ptr<const pqdif::StoredRecord> d = std::move(stored);
        if (type == pqdif::tagRecDataSource)
            m_records.push_back(std::make_unique<CPQDIF_R_DataSource>(std::move(d)));
        else if (type == pqdif::tagRecMonitorSettings)
            m_records.push_back(std::make_unique<CPQDIF_R_MonitorSettings>(std::move(d)));
        else if (type == pqdif::tagRecObservation)
            m_records.push_back(std::make_unique<CPQDIF_R_Observation>(std::move(d)));
        else if (type == pqdif::tagContainer)
            m_records.push_back(std::make_unique<CPQDIF_R_Container>(std::move(d)));
        else
            m_records.push_back(std::make_unique<CPQDIFRecord>(std::move(d)));
    }
    return true;
}

CPQDIFRecord *CPQDIF_PC_FlatFile::GetRecord(long idx) const
{
    if (idx < 0 || idx >= GetCountRecords())
        return nullptr;
    return m_records[static_cast<size_t>(idx)].get();
}

// ---------------------------------------------------------------------------

CPQDIF_PC_FlatFile *CPQDIF_Factory::NewPersistController(int kind) const
{
    return kind == PersistFlatFile ? new CPQDIF_PC_FlatFile : nullptr;
}

CPQDIF_R_Observation *CPQDIF_Factory::NewObservationWrapper(const CPQDIFRecord *observation,
                                                            const CPQDIFRecord *dataSource) const
{
    return NewObservationWrapper2(observation, dataSource, nullptr);
}

CPQDIF_R_Observation *CPQDIF_Factory::NewObservationWrapper2(const CPQDIFRecord *observation,
                                                             const CPQDIFRecord *dataSource,
                                                             const CPQDIFRecord *settings) const
{
    if (!observation || observation->GetTag() != pqdif::tagRecObservation || observation->IsDamaged())
        return nullptr;
    if (!dataSource || dataSource->GetTag() != pqdif::tagRecDataSource || dataSource->IsDamaged())
        return nullptr;
    if (settings && (settings->GetTag() != pqdif::tagRecMonitorSettings || settings->IsDamaged()))
        return nullptr;
    return new CPQDIF_R_Observation(observation->dataForOneUse(), dataSource->data(),
                                    settings ? settings->data() : nullptr);
}

// ---------------------------------------------------------------------------

const char *CPQDIF_Info::GetNameOfID(const PqdifGuid &tag, uint32_t id) const
{
    if (tag != pqdif::tagQuantityUnitsID)
        return nullptr;
    // Index = units code; "no unit" (0) and the unassigned codes 4 and 5 have no
    // name. The names serve as unit texts: the common units by their English
    // word, the rest by their symbol, none longer than the 10 characters a stored
    // unit keeps.
    static const char *const units[] = {
        nullptr,    "Timestamp", "Seconds",   "Cycles",  nullptr, nullptr, "Volts",   "Amps",
        "VA",       "Watts",     "Vars",      "Ohm",     "S",     "V/A",   "J",       "Hertz",
        "Celsius",  "deg",       "dB",        "Percent", "pu",    "samples", "Varhours", "Watthours",
        "VAhours",  "m/s",       "mph",       "bar",     "Pa",    "N",     "N m",     "rpm",
        "rad/s",    "m",         "Wb-turns",  "T",       "Wb",    "V/V",   "A/A",     "A/V",
    };
    return id < sizeof units / sizeof units[0] ? units[id] : nullptr;
}
