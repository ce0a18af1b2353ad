<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AlbumList</name>
    <message>
        <source>No movies in %1.
The setting photoLibraryPath (in settings.json) names the folder to read.</source>
        <translation>%1 にビデオがありません。
読み込むフォルダは settings.json の photoLibraryPath で設定できます。</translation>
    </message>
    <message>
        <source>No photos in %1.
The setting photoLibraryPath (in settings.json) names the folder to read.</source>
        <translation>%1 に写真がありません。
読み込むフォルダは settings.json の photoLibraryPath で設定できます。</translation>
    </message>
</context>
<context>
    <name>CameraScreen</name>
    <message>
        <source>Record</source>
        <translation>録画</translation>
    </message>
    <message>
        <source>Camera unavailable</source>
        <translation>カメラを使用できません</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>ImagePickerController</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>ビデオ</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>読み込み中...</translation>
    </message>
    <message>
        <source>Albums</source>
        <translation>アルバム</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>トリミング</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Retake</source>
        <translation>撮り直す</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
</context>
<context>
    <name>MailComposeViewController</name>
    <message>
        <source>No mail account is set up, so this mail can only be saved as a draft. To send mail, set smtpURL (such as smtp://mail.example.com:587), smtpUser and mailFrom in ~/.config/tavik/settings.json, then store the account&apos;s password with &quot;tavik --set-smtp-password&quot;.</source>
        <translation>メールアカウントが設定されていないため、このメールは下書きとして保存することしかできません。メールを送信するには、~/.config/tavik/settings.json に smtpURL（例: smtp://mail.example.com:587）、smtpUser、mailFrom を設定し、&quot;tavik --set-smtp-password&quot; でアカウントのパスワードを保存してください。</translation>
    </message>
    <message>
        <source>It was kept as a draft in %1.</source>
        <translation>下書きとして %1 に保存しました。</translation>
    </message>
    <message>
        <source>It could not be kept as a draft either: %1</source>
        <translation>下書きとしても保存できませんでした: %1</translation>
    </message>
    <message>
        <source>Mail Not Sent</source>
        <translation>メールを送信できませんでした</translation>
    </message>
    <message>
        <source>The mail could not be sent: %1</source>
        <translation>メールを送信できませんでした: %1</translation>
    </message>
    <message>
        <source>Draft Not Saved</source>
        <translation>下書きを保存できませんでした</translation>
    </message>
    <message>
        <source>The draft could not be saved: %1</source>
        <translation>下書きを保存できませんでした: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Save Draft</source>
        <translation>下書き保存</translation>
    </message>
    <message>
        <source>New Message</source>
        <translation>新規メッセージ</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>宛先:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>件名:</translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation>送信中…</translation>
    </message>
</context>
<context>
    <name>MovieReviewScreen</name>
    <message>
        <source>Use</source>
        <translation>使用</translation>
    </message>
</context>
<context>
    <name>PhotoAlbumList</name>
    <message>
        <source>Loading...</source>
        <translation>読み込み中...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>PhotoAlbumListController</name>
    <message>
        <source>Select an Album</source>
        <translation>アルバムを選択</translation>
    </message>
</context>
<context>
    <name>PhotoGridController</name>
    <message>
        <source>Albums</source>
        <translation>アルバム</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
</context>
</TS>
