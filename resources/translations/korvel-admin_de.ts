<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ExceptionReport</name>
    <message>
        <source>Press OK to ignore and risk data corruption.</source>
        <translation>Klicken Sie auf OK, um den Fehler zu übergehen; dabei können Daten beschädigt werden.</translation>
    </message>
    <message>
        <source>Press Cancel to kill the program.</source>
        <translation>Klicken Sie auf Abbrechen, um das Programm sofort zu beenden.</translation>
    </message>
</context>
<context>
    <name>TMain_Dlg</name>
    <message>
        <source>Search status</source>
        <translation>Suchstatus</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Name_ST</source>
        <translation>Name_ST</translation>
    </message>
    <message>
        <source>Serial_ST</source>
        <translation>Serial_ST</translation>
    </message>
    <message>
        <source>Network address information</source>
        <translation>Netzwerkadressen</translation>
    </message>
    <message>
        <source>IPv4</source>
        <translation>IPv4</translation>
    </message>
    <message>
        <source>IPv6</source>
        <translation>IPv6</translation>
    </message>
    <message>
        <source>DHCP enabled</source>
        <translation>DHCP aktiviert</translation>
    </message>
    <message>
        <source>IPv4DHCP_ST</source>
        <translation>IPv4DHCP_ST</translation>
    </message>
    <message>
        <source>Addresses</source>
        <translation>Adressen</translation>
    </message>
    <message>
        <source>First IPv6 address</source>
        <translation>Erste IPv6-Adresse</translation>
    </message>
    <message>
        <source>IPv6Address1_ST</source>
        <translation>IPv6Address1_ST</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>IPv4 address</source>
        <translation>IPv4-Adresse</translation>
    </message>
    <message>
        <source>IPv4Address_ST</source>
        <translation>IPv4Address_ST</translation>
    </message>
    <message>
        <source>Second IPv6 address</source>
        <translation>Zweite IPv6-Adresse</translation>
    </message>
    <message>
        <source>IPv6Address2_ST</source>
        <translation>IPv6Address2_ST</translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>IPv4SubnetMask_ST</source>
        <translation>IPv4SubnetMask_ST</translation>
    </message>
    <message>
        <source>Default gateway</source>
        <translation>Standard-Gateway</translation>
    </message>
    <message>
        <source>IPv4Gateway_ST</source>
        <translation>IPv4Gateway_ST</translation>
    </message>
    <message>
        <source>Web interface access</source>
        <translation>Zugriff auf die Weboberfläche</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>IPv4 web interface status</source>
        <translation>Status der Weboberfläche über IPv4</translation>
    </message>
    <message>
        <source>IPv4Status_ST</source>
        <translation>IPv4Status_ST</translation>
    </message>
    <message>
        <source>IPv6 web interface status</source>
        <translation>Status der Weboberfläche über IPv6</translation>
    </message>
    <message>
        <source>IPv6Status_ST</source>
        <translation>IPv6Status_ST</translation>
    </message>
    <message>
        <source>IPv4 web interface link</source>
        <translation>Link zur Weboberfläche über IPv4</translation>
    </message>
    <message>
        <source>IPv4WebLink_ST</source>
        <translation>IPv4WebLink_ST</translation>
    </message>
    <message>
        <source>IPv6 web interface link</source>
        <translation>Link zur Weboberfläche über IPv6</translation>
    </message>
    <message>
        <source>IPv6WebLink_ST</source>
        <translation>IPv6WebLink_ST</translation>
    </message>
    <message>
        <source>Network address configuration</source>
        <translation>Konfiguration der Netzwerkadressen</translation>
    </message>
    <message>
        <source>Automatic IPv6 stateless configuration is enabled by default.
A manual configuration is not required.

A link-local address (starting with FE80) is automatically created and activated.

If IPv6 is properly configured on your network, a second public address will be assigned automatically.</source>
        <translation>Die automatische zustandslose IPv6-Konfiguration ist standardmäßig aktiviert.
Eine manuelle Konfiguration ist nicht erforderlich.

Eine Link-Local-Adresse (beginnend mit FE80) wird automatisch erzeugt und aktiviert.

Ist IPv6 in Ihrem Netzwerk korrekt eingerichtet, wird automatisch eine zweite, öffentliche Adresse zugewiesen.</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>JA</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NEIN</translation>
    </message>
    <message>
        <source>Fill in a free address of the workstation&apos;s network for a device it cannot reach</source>
        <translation>Für ein Gerät, das dieser Arbeitsplatzrechner nicht erreicht, eine freie Adresse aus seinem Netzwerk eintragen</translation>
    </message>
    <message>
        <source>Suggest settings that bring the device into reach</source>
        <translation>Einstellungen vorschlagen, mit denen das Gerät erreichbar wird</translation>
    </message>
    <message>
        <source>Suggested settings</source>
        <translation>Vorgeschlagene Einstellungen</translation>
    </message>
    <message>
        <source>Copy ID</source>
        <translation>ID kopieren</translation>
    </message>
    <message>
        <source>Copy IPv4 address</source>
        <translation>IPv4-Adresse kopieren</translation>
    </message>
    <message>
        <source>Copy as CSV row</source>
        <translation>Als CSV-Zeile kopieren</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Export list…</source>
        <translation>Liste exportieren…</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>JSON-Dateien (*.json)</translation>
    </message>
    <message>
        <source>Export list</source>
        <translation>Liste exportieren</translation>
    </message>
    <message>
        <source>The list could not be written to %1: %2</source>
        <translation>Die Liste konnte nicht in %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>A link-local address is reached only through its interface, and browsers do not open links that name one: activating this link copies it to the clipboard.</source>
        <translation>Eine Link-Local-Adresse ist nur über ihre Schnittstelle erreichbar, und Browser öffnen keine Links, die eine Schnittstelle nennen: Beim Aktivieren wird dieser Link in die Zwischenablage kopiert.</translation>
    </message>
    <message>
        <source>Another device answers to ID %1</source>
        <translation>Ein weiteres Gerät antwortet auf die ID %1</translation>
    </message>
    <message>
        <source>Another device answers to ID %1 on %2</source>
        <translation>Ein weiteres Gerät antwortet auf die ID %1, an %2</translation>
    </message>
    <message>
        <source>Another device answers to ID %1, at %2</source>
        <translation>Ein weiteres Gerät antwortet auf die ID %1, unter %2</translation>
    </message>
    <message>
        <source>Another device answers to ID %1, at %2 on %3</source>
        <translation>Ein weiteres Gerät antwortet auf die ID %1, unter %2 an %3</translation>
    </message>
    <message>
        <source>ID: %1</source>
        <translation>ID: %1</translation>
    </message>
    <message>
        <source>Serial number: %1</source>
        <translation>Seriennummer: %1</translation>
    </message>
    <message>
        <source>IPv4 address: %1</source>
        <translation>IPv4-Adresse: %1</translation>
    </message>
    <message>
        <source>Answered on: %1</source>
        <translation>Geantwortet an: %1</translation>
    </message>
    <message>
        <source>Not a valid subnet mask</source>
        <translation>Keine gültige Subnetzmaske</translation>
    </message>
    <message>
        <source>Not a valid IPv4 address</source>
        <translation>Keine gültige IPv4-Adresse</translation>
    </message>
    <message>
        <source>Send these settings anyway?</source>
        <translation>Diese Einstellungen trotzdem senden?</translation>
    </message>
    <message>
        <source>Send them anyway?</source>
        <translation>Trotzdem senden?</translation>
    </message>
    <message>
        <source>Out of reach: %1</source>
        <translation>Nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>&amp;Information</source>
        <translation>&amp;Informationen</translation>
    </message>
    <message>
        <source>IP &amp;Configuration</source>
        <translation>IP-&amp;Konfiguration</translation>
    </message>
    <message>
        <source>&amp;YES</source>
        <translation>&amp;JA</translation>
    </message>
    <message>
        <source>&amp;NO</source>
        <translation>&amp;NEIN</translation>
    </message>
    <message>
        <source>&amp;Address</source>
        <translation>&amp;Adresse</translation>
    </message>
    <message>
        <source>Subnet &amp;mask</source>
        <translation>Subnetz&amp;maske</translation>
    </message>
    <message>
        <source>Default &amp;gateway</source>
        <translation>Standard-&amp;Gateway</translation>
    </message>
    <message>
        <source>Sa&amp;ve</source>
        <translation>Spei&amp;chern</translation>
    </message>
    <message>
        <source>S&amp;uggest</source>
        <translation>&amp;Vorschlagen</translation>
    </message>
    <message>
        <source>Undo last change</source>
        <translation>Letzte Änderung rückgängig machen</translation>
    </message>
    <message>
        <source>The journal %1 cannot be read: %2</source>
        <translation>Das Änderungsprotokoll %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>No confirmed change of %1 is recorded in the journal %2.</source>
        <translation>Im Änderungsprotokoll %2 ist keine bestätigte Änderung von %1 verzeichnet.</translation>
    </message>
    <message>
        <source>Undo the change of %1 from %2 and send the settings it reported before: %3?</source>
        <translation>Die Änderung von %1 vom %2 rückgängig machen und die Einstellungen senden, die es davor meldete: %3?</translation>
    </message>
    <message>
        <source>%1 reports %2 now, not the %3 its change from %4 left.</source>
        <translation>%1 meldet jetzt %2, nicht %3, wie es seine Änderung vom %4 hinterließ.</translation>
    </message>
    <message>
        <source>Send the settings it reported before that change anyway: %1?</source>
        <translation>Die Einstellungen, die es vor dieser Änderung meldete, trotzdem senden: %1?</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>MACAddress_ST</source>
        <translation>MACAddress_ST</translation>
    </message>
    <message>
        <source>Another device answers to ID %1, at %2, MAC address %3</source>
        <translation>Ein weiteres Gerät antwortet auf die ID %1, unter %2, MAC-Adresse %3</translation>
    </message>
    <message>
        <source>Another device answers to ID %1, at %2 on %3, MAC address %4</source>
        <translation>Ein weiteres Gerät antwortet auf die ID %1, unter %2 an %3, MAC-Adresse %4</translation>
    </message>
    <message>
        <source>MAC address: %1</source>
        <translation>MAC-Adresse: %1</translation>
    </message>
    <message>
        <source>&amp;Links:</source>
        <translation>Ver&amp;bindungen:</translation>
    </message>
    <message>
        <source>all</source>
        <translation>alle</translation>
    </message>
</context>
<context>
    <name>Wording</name>
    <message>
        <source>The address %1 is the unspecified address, so the device would drop off the network.</source>
        <translation>Die Adresse %1 ist die unspezifizierte Adresse; das Gerät wäre damit nicht mehr im Netzwerk erreichbar.</translation>
    </message>
    <message>
        <source>The address %1 is the broadcast address, so the device would drop off the network.</source>
        <translation>Die Adresse %1 ist die Broadcast-Adresse; das Gerät wäre damit nicht mehr im Netzwerk erreichbar.</translation>
    </message>
    <message>
        <source>The address %1 is a loopback address, so the device would drop off the network.</source>
        <translation>Die Adresse %1 ist eine Loopback-Adresse; das Gerät wäre damit nicht mehr im Netzwerk erreichbar.</translation>
    </message>
    <message>
        <source>The address %1 is a multicast address, so the device would drop off the network.</source>
        <translation>Die Adresse %1 ist eine Multicast-Adresse; das Gerät wäre damit nicht mehr im Netzwerk erreichbar.</translation>
    </message>
    <message>
        <source>The address %1 is the network address of the subnet %2, so the device would drop off the network.</source>
        <translation>Die Adresse %1 ist die Netzadresse des Subnetzes %2; das Gerät wäre damit nicht mehr im Netzwerk erreichbar.</translation>
    </message>
    <message>
        <source>The address %1 is the broadcast address of the subnet %2, so the device would drop off the network.</source>
        <translation>Die Adresse %1 ist die Broadcast-Adresse des Subnetzes %2; das Gerät wäre damit nicht mehr im Netzwerk erreichbar.</translation>
    </message>
    <message>
        <source>The address %1 is a reserved address, so the device would drop off the network.</source>
        <translation>Die Adresse %1 ist eine reservierte Adresse; das Gerät wäre damit nicht mehr im Netzwerk erreichbar.</translation>
    </message>
    <message>
        <source>The gateway %1 is the unspecified address, so the device could not reach other networks.</source>
        <translation>Das Gateway %1 ist die unspezifizierte Adresse; das Gerät könnte damit keine anderen Netzwerke erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1 is the broadcast address, so the device could not reach other networks.</source>
        <translation>Das Gateway %1 ist die Broadcast-Adresse; das Gerät könnte damit keine anderen Netzwerke erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1 is a loopback address, so the device could not reach other networks.</source>
        <translation>Das Gateway %1 ist eine Loopback-Adresse; das Gerät könnte damit keine anderen Netzwerke erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1 is a multicast address, so the device could not reach other networks.</source>
        <translation>Das Gateway %1 ist eine Multicast-Adresse; das Gerät könnte damit keine anderen Netzwerke erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1 is the network address of the subnet %2, so the device could not reach other networks.</source>
        <translation>Das Gateway %1 ist die Netzadresse des Subnetzes %2; das Gerät könnte damit keine anderen Netzwerke erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1 is the broadcast address of the subnet %2, so the device could not reach other networks.</source>
        <translation>Das Gateway %1 ist die Broadcast-Adresse des Subnetzes %2; das Gerät könnte damit keine anderen Netzwerke erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1 lies outside the device&apos;s subnet %2, so the device could not reach other networks.</source>
        <translation>Das Gateway %1 liegt außerhalb des Subnetzes %2 des Geräts; das Gerät könnte damit keine anderen Netzwerke erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1 is a reserved address, so the device could not reach other networks.</source>
        <translation>Das Gateway %1 ist eine reservierte Adresse; das Gerät könnte damit keine anderen Netzwerke erreichen.</translation>
    </message>
    <message>
        <source>The address &quot;%1&quot; is not a valid IPv4 address.</source>
        <translation>Die Adresse „%1“ ist keine gültige IPv4-Adresse.</translation>
    </message>
    <message>
        <source>The subnet mask &quot;%1&quot; is not a valid subnet mask.</source>
        <translation>Die Subnetzmaske „%1“ ist keine gültige Subnetzmaske.</translation>
    </message>
    <message>
        <source>The gateway &quot;%1&quot; is not a valid IPv4 address.</source>
        <translation>Das Gateway „%1“ ist keine gültige IPv4-Adresse.</translation>
    </message>
    <message>
        <source>at %1 on %2 (as %3)</source>
        <translation>unter %1 an %2 (als %3)</translation>
    </message>
    <message>
        <source>at %1 on %2</source>
        <translation>unter %1 an %2</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>static address %1, subnet mask %2, gateway %3</source>
        <translation>statische Adresse %1, Subnetzmaske %2, Gateway %3</translation>
    </message>
    <message>
        <source>DHCP, with address %1, subnet mask %2, gateway %3</source>
        <translation>DHCP, mit Adresse %1, Subnetzmaske %2, Gateway %3</translation>
    </message>
    <message>
        <source>Two</source>
        <translation>Zwei</translation>
    </message>
    <message>
        <source>Three</source>
        <translation>Drei</translation>
    </message>
    <message>
        <source>Four</source>
        <translation>Vier</translation>
    </message>
    <message>
        <source>Five</source>
        <translation>Fünf</translation>
    </message>
    <message>
        <source>Six</source>
        <translation>Sechs</translation>
    </message>
    <message>
        <source>Seven</source>
        <translation>Sieben</translation>
    </message>
    <message>
        <source>Eight</source>
        <translation>Acht</translation>
    </message>
    <message>
        <source>Nine</source>
        <translation>Neun</translation>
    </message>
    <message>
        <source>Ten</source>
        <translation>Zehn</translation>
    </message>
    <message>
        <source>with %1</source>
        <translation>mit %1</translation>
    </message>
    <message>
        <source>%1 (as %2)</source>
        <translation>%1 (als %2)</translation>
    </message>
    <message>
        <source>%1 (which answers %2)</source>
        <translation>%1 (antwortet %2)</translation>
    </message>
    <message>
        <source>%1 devices answer to ID %2: at %3. Check which one took the new settings.</source>
        <translation>%1 Geräte antworten auf die ID %2: unter %3. Prüfen Sie, welches die neuen Einstellungen übernommen hat.</translation>
    </message>
    <message>
        <source>Another device answers to ID %1, %2. The new settings would reach both.</source>
        <translation>Ein weiteres Gerät antwortet auf die ID %1, %2. Die neuen Einstellungen würden beide erreichen.</translation>
    </message>
    <message numerus="yes">
        <source>%n more</source>
        <translation>
            <numerusform>%n weiteres</numerusform>
            <numerusform>%n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n other devices answer to ID %1: %2. The new settings would reach them all.</source>
        <translation>
            <numerusform>%n weiteres Gerät antwortet auf die ID %1: %2. Die neuen Einstellungen würden beide erreichen.</numerusform>
            <numerusform>%n weitere Geräte antworten auf die ID %1: %2. Die neuen Einstellungen würden sie alle erreichen.</numerusform>
        </translation>
    </message>
    <message>
        <source>The save was stopped when the new IP settings were not sent.</source>
        <translation>Das Speichern wurde abgebrochen, als die neuen IP-Einstellungen noch nicht gesendet waren.</translation>
    </message>
    <message>
        <source>The save was stopped when the new IP settings were sent.</source>
        <translation>Das Speichern wurde abgebrochen, als die neuen IP-Einstellungen bereits gesendet waren.</translation>
    </message>
    <message>
        <source>The save was stopped when the new IP settings were confirmed.</source>
        <translation>Das Speichern wurde abgebrochen, als die neuen IP-Einstellungen bereits bestätigt waren.</translation>
    </message>
    <message>
        <source>The save was stopped when the new IP settings were not yet confirmed.</source>
        <translation>Das Speichern wurde abgebrochen, als die neuen IP-Einstellungen noch nicht bestätigt waren.</translation>
    </message>
    <message>
        <source>The new IP settings could not be sent: %1</source>
        <translation>Die neuen IP-Einstellungen konnten nicht gesendet werden: %1</translation>
    </message>
    <message>
        <source>The new IP settings have been saved successfully.</source>
        <translation>Die neuen IP-Einstellungen wurden erfolgreich gespeichert.</translation>
    </message>
    <message>
        <source>The new IP settings were sent (%1), but the device still reports %2.</source>
        <translation>Die neuen IP-Einstellungen wurden gesendet (%1), aber das Gerät meldet weiterhin %2.</translation>
    </message>
    <message>
        <source>The new IP settings were sent (%1), but the device has not confirmed them yet. A new search in a few seconds will show whether it took them.</source>
        <translation>Die neuen IP-Einstellungen wurden gesendet (%1), aber das Gerät hat sie noch nicht bestätigt. Eine neue Suche in einigen Sekunden zeigt, ob es sie übernommen hat.</translation>
    </message>
    <message>
        <source>%1 holds no IPv4 network of the workstation&apos;s.</source>
        <translation>An %1 liegt kein IPv4-Netzwerk dieses Arbeitsplatzrechners.</translation>
    </message>
    <message>
        <source>No free address was found near the top of %1.</source>
        <translation>Im oberen Bereich von %1 wurde keine freie Adresse gefunden.</translation>
    </message>
    <message>
        <source>The device answered on no interface that holds an IPv4 network.</source>
        <translation>Das Gerät hat an keiner Schnittstelle mit IPv4-Netzwerk geantwortet.</translation>
    </message>
    <message>
        <source>Filled in %1/%2 without the link&apos;s default gateway. %3 No host answered for %1 just now, but it may still belong to a DHCP pool or to a host that is switched off.</source>
        <translation>%1/%2 ohne das Standard-Gateway der Verbindung eingetragen. %3 Eben hat kein Host für %1 geantwortet, die Adresse kann aber trotzdem zu einem DHCP-Pool oder zu einem ausgeschalteten Host gehören.</translation>
    </message>
    <message>
        <source>Filled in %1/%2 with gateway %3: no host answered for %1 just now, but it may still belong to a DHCP pool or to a host that is switched off.</source>
        <translation>%1/%2 mit Gateway %3 eingetragen: Eben hat kein Host für %1 geantwortet, die Adresse kann aber trotzdem zu einem DHCP-Pool oder zu einem ausgeschalteten Host gehören.</translation>
    </message>
    <message>
        <source>no network interface can reach the devices</source>
        <translation>keine Netzwerkschnittstelle kann die Geräte erreichen</translation>
    </message>
    <message>
        <source>%1 is not an IPv4 address</source>
        <translation>%1 ist keine IPv4-Adresse</translation>
    </message>
    <message>
        <source>%1 is not a subnet mask</source>
        <translation>%1 ist keine Subnetzmaske</translation>
    </message>
    <message>
        <source>%1 is a link-local address: no DHCP server answered the device</source>
        <translation>%1 ist eine Link-Local-Adresse: Kein DHCP-Server hat dem Gerät geantwortet</translation>
    </message>
    <message>
        <source>%1 answered on no known interface</source>
        <translation>%1 hat an keiner bekannten Schnittstelle geantwortet</translation>
    </message>
    <message>
        <source>%1, where it answered, holds no IPv4 network of the workstation&apos;s</source>
        <translation>An %1, wo es geantwortet hat, liegt kein IPv4-Netzwerk dieses Arbeitsplatzrechners</translation>
    </message>
    <message>
        <source>%1 is outside %2 on %3, where it answered</source>
        <translation>%1 liegt außerhalb von %2 an %3, wo es geantwortet hat</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>%1 does not hold the workstation&apos;s %2 on %3, where it answered</source>
        <translation>%1 enthält nicht die Adresse %2 dieses Arbeitsplatzrechners an %3, wo es geantwortet hat</translation>
    </message>
    <message>
        <source>The search could not be sent: %1</source>
        <translation>Die Suche konnte nicht gesendet werden: %1</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>No device answered.</source>
        <translation>Kein Gerät hat geantwortet.</translation>
    </message>
    <message numerus="yes">
        <source>%n device</source>
        <translation>
            <numerusform>%n Gerät</numerusform>
            <numerusform>%n Geräte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices</source>
        <translation>
            <numerusform>%n Gerät</numerusform>
            <numerusform>%n Geräte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n device</source>
        <translation>
            <numerusform>%1 von %n Gerät</numerusform>
            <numerusform>%1 von %n Geräten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n devices</source>
        <translation>
            <numerusform>%1 von %n Gerät</numerusform>
            <numerusform>%1 von %n Geräten</numerusform>
        </translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message numerus="yes">
        <source>The link %1 went away during the search.</source>
        <translation>
            <numerusform>Die Verbindung %1 ist während der Suche weggefallen.</numerusform>
            <numerusform>Die Verbindungen %1 sind während der Suche weggefallen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The links %1 went away during the search.</source>
        <translation>
            <numerusform>Die Verbindung %1 ist während der Suche weggefallen.</numerusform>
            <numerusform>Die Verbindungen %1 sind während der Suche weggefallen.</numerusform>
        </translation>
    </message>
    <message>
        <source>the receive buffer was full</source>
        <translation>der Empfangspuffer war voll</translation>
    </message>
    <message>
        <source>too many replies were waiting to be listed</source>
        <translation>zu viele Antworten warteten darauf, aufgelistet zu werden</translation>
    </message>
    <message numerus="yes">
        <source>%n reply was lost: %1. Search again to hear it.</source>
        <translation>
            <numerusform>%n Antwort ging verloren: %1. Suchen Sie erneut, um sie zu empfangen.</numerusform>
            <numerusform>%n Antworten gingen verloren: %1. Suchen Sie erneut, um sie zu empfangen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n replies were lost: %1. Search again to hear them.</source>
        <translation>
            <numerusform>%n Antwort ging verloren: %1. Suchen Sie erneut, um sie zu empfangen.</numerusform>
            <numerusform>%n Antworten gingen verloren: %1. Suchen Sie erneut, um sie zu empfangen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Web access via IPv4 possible</source>
        <translation>Webzugriff über IPv4 möglich</translation>
    </message>
    <message>
        <source>Web access via IPv6 possible</source>
        <translation>Webzugriff über IPv6 möglich</translation>
    </message>
    <message>
        <source>IPv4 unavailable or invalid configuration</source>
        <translation>IPv4 nicht verfügbar oder ungültig konfiguriert</translation>
    </message>
    <message>
        <source>IPv6 unavailable or invalid configuration</source>
        <translation>IPv6 nicht verfügbar oder ungültig konfiguriert</translation>
    </message>
    <message>
        <source>Web access via IPv4 could not be tested: %1</source>
        <translation>Webzugriff über IPv4 konnte nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>Web access via IPv6 could not be tested: %1</source>
        <translation>Webzugriff über IPv6 konnte nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>Web access via IPv4 not tested: the device reports this workstation&apos;s own address</source>
        <translation>Webzugriff über IPv4 nicht geprüft: Das Gerät meldet die eigene Adresse dieses Arbeitsplatzrechners</translation>
    </message>
    <message>
        <source>Web access via IPv6 not tested: the device reports this workstation&apos;s own address</source>
        <translation>Webzugriff über IPv6 nicht geprüft: Das Gerät meldet die eigene Adresse dieses Arbeitsplatzrechners</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n address tried</source>
        <translation>
            <numerusform>%1 von %n Adresse geprüft</numerusform>
            <numerusform>%1 von %n Adressen geprüft</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n addresses tried</source>
        <translation>
            <numerusform>%1 von %n Adresse geprüft</numerusform>
            <numerusform>%1 von %n Adressen geprüft</numerusform>
        </translation>
    </message>
    <message>
        <source>DHCP (on instead of off)</source>
        <translation>DHCP (ein statt aus)</translation>
    </message>
    <message>
        <source>DHCP (off instead of on)</source>
        <translation>DHCP (aus statt ein)</translation>
    </message>
    <message>
        <source>the address (%1 instead of %2)</source>
        <translation>die Adresse (%1 statt %2)</translation>
    </message>
    <message>
        <source>the subnet mask (%1 instead of %2)</source>
        <translation>die Subnetzmaske (%1 statt %2)</translation>
    </message>
    <message>
        <source>the gateway (%1 instead of %2)</source>
        <translation>das Gateway (%1 statt %2)</translation>
    </message>
    <message>
        <source>Different from what was sent: %1.</source>
        <translation>Anders als gesendet: %1.</translation>
    </message>
    <message>
        <source>Filled in %1/%2 with no gateway: no host answered for %1 just now, but it may still belong to a DHCP pool or to a host that is switched off.</source>
        <translation>%1/%2 ohne Gateway eingetragen: Eben hat kein Host für %1 geantwortet, die Adresse kann aber trotzdem zu einem DHCP-Pool oder zu einem ausgeschalteten Host gehören.</translation>
    </message>
    <message>
        <source>The subnet mask %1 leaves the device one other address in its subnet %2, and the gateway is not that address, so the device would drop off the network.</source>
        <translation>Die Subnetzmaske %1 lässt dem Gerät in seinem Subnetz %2 nur eine weitere Adresse, und das Gateway ist nicht diese Adresse; das Gerät wäre damit nicht mehr im Netzwerk erreichbar.</translation>
    </message>
    <message>
        <source>The subnet mask %1 leaves the device alone in its subnet %2, so the device would drop off the network.</source>
        <translation>Die Subnetzmaske %1 lässt das Gerät in seinem Subnetz %2 allein; das Gerät wäre damit nicht mehr im Netzwerk erreichbar.</translation>
    </message>
    <message>
        <source>The outcome could not be recorded in the journal %1: %2</source>
        <translation>Das Ergebnis konnte nicht im Änderungsprotokoll %1 festgehalten werden: %2</translation>
    </message>
    <message>
        <source>Nothing was sent: the journal %1 cannot be written: %2</source>
        <translation>Nichts wurde gesendet: In das Änderungsprotokoll %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>at %1 on %2 (as %3, MAC address %4)</source>
        <translation>unter %1 an %2 (als %3, MAC-Adresse %4)</translation>
    </message>
    <message>
        <source>at %1 on %2 (MAC address %3)</source>
        <translation>unter %1 an %2 (MAC-Adresse %3)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 is connected but has no IPv4 address: devices on it cannot answer.</source>
        <translation>%1 ist verbunden, hat aber keine IPv4-Adresse: Geräte daran können nicht antworten.</translation>
    </message>
    <message>
        <source>The link %1 chosen last time is gone: every link is searched.</source>
        <translation>Die zuletzt gewählte Verbindung %1 ist nicht mehr da: Es wird in allen Verbindungen gesucht.</translation>
    </message>
    <message>
        <source>%1 (as %2, MAC address %3)</source>
        <translation>%1 (als %2, MAC-Adresse %3)</translation>
    </message>
    <message>
        <source>%1 (MAC address %2)</source>
        <translation>%1 (MAC-Adresse %2)</translation>
    </message>
</context>
</TS>
