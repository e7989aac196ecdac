package Ada_Main is
   Ready : Boolean := True;
end Ada_Main;
