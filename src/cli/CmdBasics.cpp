// init, claim import/export, encipher/decipher.
#include "claims/ClaimIntake.h"
#include "claims/ClaimJson.h"
#include "cli/ClaimKeys.h"
#include "cli/CliCommand.h"
#include "common/SecretInput.h"
#include "data/AppConfig.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Schema.h"
#include "data/TextCipher.h"
#include "data/Upgrades.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QStringDecoder>

namespace z6::cli {
namespace {

int runInit(Context& ctx) {
    if (!ctx.args.isEmpty())
        throw Error(QStringLiteral("usage: zentrix6-cli init"));
    // Opening makes the database, its upgrades and the settings row.
    openDatabase();
    MainDB& db = MainDB::instance();
    Schema::prepareScrubMaster(db);
    ctx.out << Upgrades::currentVersion(db) << "\n";
    return 0;
}

// Saves each claim as the claim screen saves a new one, reference write-back included.
int importWithWriteBack(Context& ctx, const QByteArray& json, const QString& onDiffer) {
    ReferenceWriteBack::Answer answer = ReferenceWriteBack::Answer::Leave;
    if (onDiffer == QLatin1String("update"))
        answer = ReferenceWriteBack::Answer::Update;
    else if (onDiffer == QLatin1String("create"))
        answer = ReferenceWriteBack::Answer::Create;
    else if (!onDiffer.isEmpty() && onDiffer != QLatin1String("leave"))
        throw Error(
            QStringLiteral("--on-differ takes update, create or leave, not \"%1\".").arg(onDiffer));
    openDatabase();
    const ClaimIntake::Result result =
        ClaimIntake::importWithWriteBack(MainDB::instance(), json, answer);
    for (const QString& k : result.keys)
        ctx.out << k << "\n";
    if (!result.error.isEmpty()) {
        ctx.err << result.error << "\n";
        return 1;
    }
    return 0;
}

int runClaim(Context& ctx) {
    QStringList args = ctx.args;
    const QString sub = args.isEmpty() ? QString() : args.takeFirst();
    if (sub == QLatin1String("import")) {
        const bool writeBack = takeFlag(args, QStringLiteral("--write-back"));
        const QString onDiffer = takeOption(args, QStringLiteral("--on-differ"));
        if (args.size() != 1 || (!writeBack && !onDiffer.isEmpty()))
            throw Error(
                QStringLiteral("usage: zentrix6-cli claim import [--write-back [--on-differ "
                               "update|create|leave]] FILE.json"));
        if (writeBack)
            return importWithWriteBack(ctx, readInput(args.first()), onDiffer);
        // Read as a stream: a file of any length is imported in little memory.
        const std::unique_ptr<QFile> input = openInput(args.first());
        openDatabase();
        KeyList keys;
        try {
            keys = ClaimJson::import(MainDB::instance(), *input);
        } catch (const Error& e) {
            const QString name = args.first() == QLatin1String("-")
                                     ? QStringLiteral("standard input")
                                     : QDir::toNativeSeparators(args.first());
            throw Error(QStringLiteral("%1: %2\nNothing was imported.").arg(name, e.message()));
        }
        for (qsizetype i = 0; i < keys.size(); ++i)
            ctx.out << keys.at(i) << "\n";
        return 0;
    }
    if (sub == QLatin1String("export")) {
        const QString usage =
            QStringLiteral("usage: zentrix6-cli claim export ") + ClaimKeys::usage();
        const ClaimKeys source = ClaimKeys::take(args);
        if ((source.all() && !args.isEmpty()) || (args.isEmpty() && !source.given()))
            throw Error(usage);
        openDatabase();
        MainDB& db = MainDB::instance();
        KeyList keys;
        if (!source.everyClaim()) {
            keys = source.read(db, args, false);
            if (keys.isEmpty() && !source.all())
                throw Error(usage);
        }
        // Written as the rows are read, straight to standard output.
        ctx.out.flush();
        QIODevice& out = *ctx.out.device();
        try {
            if (source.everyClaim())
                ClaimJson::exportAll(db, out); // every claim, in key order
            else
                ClaimJson::exportKeys(db, keys, out);
        } catch (const Error&) {
            // A refused write is reported with the system's reason as the tool ends.
            if (auto* file = qobject_cast<QFileDevice*>(&out);
                file && file->error() != QFileDevice::NoError)
                return 1;
            throw;
        }
        return 0;
    }
    throw Error(QStringLiteral("usage: zentrix6-cli claim import FILE.json | claim export KEY..."));
}

QString cipherInput(Context& ctx, QString& key) {
    QStringList args = ctx.args;
    for (const QString& a : std::as_const(args))
        if (a == QLatin1String("--key") || a.startsWith(QLatin1String("--key=")))
            throw Error(QStringLiteral("A key on the command line is shown to every user of the "
                                       "machine; give it in a file with --key-file FILE. Nothing "
                                       "was done."));
    const QString keyFile = takeOption(args, QStringLiteral("--key-file"));
    if (!keyFile.isEmpty())
        key = SecretInput::firstLineOf(keyFile);
    if (keyFile.isEmpty()) {
        key = AppConfig::cipherKey();
    } else if (key.size() != 16) {
        // A longer key would be cut and a shorter one padded: both give cipher text that
        // does not belong to the key the user thinks was used.
        throw Error(QStringLiteral("The key must be 16 characters long; the one given has %1.")
                        .arg(key.size()));
    }
    TextCipher::latin1(key, QStringLiteral("key"));
    if (args.size() > 1)
        throw Error(QStringLiteral("Give the text as one argument or on standard input."));
    if (args.size() == 1)
        return args.first();
    // Standard input is read as UTF-8, as arguments arrive: the same text gives the same
    // cipher text by either route.
    const QByteArray bytes = readInput(QStringLiteral("-"));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw Error(QStringLiteral("Standard input is not UTF-8 text."));
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

int runEncipher(Context& ctx) {
    QString key;
    const QString text = cipherInput(ctx, key);
    ctx.out << TextCipher::encipher(text, key) << "\n";
    return 0;
}

int runDecipher(Context& ctx) {
    QString key;
    const QString text = cipherInput(ctx, key);
    const QString plain = TextCipher::decipher(text.trimmed(), key);
    // With a wrong key the result is noise; control characters give it away.
    for (const QChar c : plain) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u < 0xA0))
            throw Error(QStringLiteral("The text does not decipher with this key."));
    }
    ctx.out << plain << "\n";
    return 0;
}

const Registrar r1(QStringLiteral("init"),
                   QStringLiteral("init                         create or upgrade the database"),
                   runInit);
const Registrar r2(QStringLiteral("claim"),
                   QStringLiteral("claim import [--write-back [--on-differ update|create|leave]] "
                                  "FILE.json | claim export ") +
                       ClaimKeys::usage(),
                   runClaim);
const Registrar
    r3(QStringLiteral("encipher"),
       QStringLiteral("encipher [--key-file FILE] [TEXT]  encipher a text (else stdin)"),
       runEncipher);
const Registrar
    r4(QStringLiteral("decipher"),
       QStringLiteral("decipher [--key-file FILE] [TEXT]  decipher a text (else stdin)"),
       runDecipher);

} // namespace
} // namespace z6::cli
